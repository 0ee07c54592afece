/*
 * Builds the exception's message, either as given or assembled from class, method and text.
 */
#include "engine/InvalidParameterException.h"

InvalidParameterException::InvalidParameterException(const std::string& message) : fw::RuntimeException(message) {}

// For example, ("FSRef", "Constructor", "nil item") gives "FSRef.Constructor: nil item.".
InvalidParameterException::InvalidParameterException(const std::string& className, const std::string& methodName,
                                                     const std::string& text)
    : fw::RuntimeException(className + "." + methodName + ": " + text + ".") {}
