#pragma once
// MacOSException: raised when a Mac system function called by the program fails. It carries the function's
// name and the result code it returned; its Message stays empty. Part of the engine's file-system record
// classes, used by the package test.

#include <cstdint>
#include <string>

#include "platform/core/Exceptions.h"

class MacOSException : public fw::RuntimeException {
public:
    MacOSException(const std::string& functionName, int32_t errorCode);

    virtual int32_t ErrorCode() const;
    virtual std::string FunctionName() const;
    std::string ClassName() const override { return "MacOSException"; }

    // The File Manager's result for an item that is not there: a folder that went away while the run walked
    // its parent gives this code.
    static constexpr int32_t fnfErr = -43;
    // The result for a call that found the process out of descriptors ("too many files open").
    static constexpr int32_t tmfoErr = -42;

private:
    int32_t pOSError;
    std::string pFunctionName;
};
