/*
 * Scans by hand how far the number at the start runs, then gives only that span to strtod, so
 * whatever follows it is ignored; ValInt32 clamps the result.
 */
#include "platform/core/Val.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace fw {

namespace {
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
} // namespace

double Val(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    const size_t start = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    size_t digits = 0;
    while (i < text.size() && IsDigit(text[i])) {
        ++i;
        ++digits;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && IsDigit(text[i])) {
            ++i;
            ++digits;
        }
    }
    // A sign or point with no digit, such as "-." or ".e5", gives 0.
    if (digits == 0) return 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        size_t expDigits = 0;
        while (j < text.size() && IsDigit(text[j])) {
            ++j;
            ++expDigits;
        }
        // An exponent with no digits, as in "12e+", stays out of the span, so it reads as 12.
        if (expDigits > 0) i = j;
    }
    const double value = std::strtod(text.substr(start, i - start).c_str(), nullptr);
    return std::isnan(value) ? 0 : value;
}

int32_t ValInt32(const std::string& text) {
    const double value = Val(text);
    // The infinity strtod gives for a text like "1e999" lands here and gives the maximum.
    if (value >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (value <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

} // namespace fw
