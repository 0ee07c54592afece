#pragma once
// InvalidParameterException: raised when a file-system record is asked to describe an item that cannot be
// described (nil, or not there). Part of the engine's file-system record classes.

#include <string>

#include "platform/core/Exceptions.h"

class InvalidParameterException : public fw::RuntimeException {
public:
    // Message becomes message.
    explicit InvalidParameterException(const std::string& message);
    // Message becomes className + "." + methodName + ": " + text + ".".
    InvalidParameterException(const std::string& className, const std::string& methodName, const std::string& text);

    std::string ClassName() const override { return "InvalidParameterException"; }
};
