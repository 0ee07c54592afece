#pragma once
// The framework's exception classes. Everything the program does not check surfaces as one of these;
// the application's unhandled-exception handler names the class (ClassName) in its report.

#include <cstdint>
#include <stdexcept>
#include <string>

namespace fw {

class RuntimeException : public std::exception {
public:
    RuntimeException() = default;
    explicit RuntimeException(std::string message) : Message(std::move(message)) {}
    ~RuntimeException() override = default;

    std::string Message;
    int32_t ErrorNumber = 0;

    // The class name shown to the user and written into error reports.
    virtual std::string ClassName() const { return "RuntimeException"; }
    const char* what() const noexcept override { return Message.c_str(); }
};

#define FW_DECLARE_EXCEPTION(Name, Base)                         \
    class Name : public Base {                                   \
    public:                                                      \
        using Base::Base;                                        \
        std::string ClassName() const override { return #Name; } \
    };

FW_DECLARE_EXCEPTION(NilObjectException, RuntimeException)
FW_DECLARE_EXCEPTION(OutOfBoundsException, RuntimeException)
FW_DECLARE_EXCEPTION(FunctionNotFoundException, RuntimeException)
FW_DECLARE_EXCEPTION(XmlException, RuntimeException)
FW_DECLARE_EXCEPTION(IOException, RuntimeException)
FW_DECLARE_EXCEPTION(UnsupportedFormatException, RuntimeException)

} // namespace fw
