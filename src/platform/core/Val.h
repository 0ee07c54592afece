#pragma once
// fw::Val: the number at the start of a text, as the framework reads numbers typed into fields.

#include <cstdint>
#include <string>

namespace fw {

// Leading blanks skipped, an optional sign, digits with an optional fraction and exponent; 0 when the
// text does not begin with a number.
double Val(const std::string& text);

// Val truncated toward zero and kept within the Int32 range, so a text with more digits than an Int32
// can hold gives the nearest value instead of overflowing.
int32_t ValInt32(const std::string& text);

} // namespace fw
