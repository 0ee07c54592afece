/*
 * Stores the failing function's name and result code for handlers to read back.
 */
#include "engine/MacOSException.h"

MacOSException::MacOSException(const std::string& functionName, int32_t errorCode)
    : pOSError(errorCode), pFunctionName(functionName) {}

int32_t MacOSException::ErrorCode() const { return pOSError; }

std::string MacOSException::FunctionName() const { return pFunctionName; }
