#pragma once
// Colours as the framework takes and gives them (0xRRGGBB), and the colour bits of a pixel.

#include <cstdint>

namespace quarlin_test {

constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kRed = 0xFF0000;
constexpr uint32_t kGreen = 0x00FF00;
constexpr uint32_t kBlue = 0x0000FF;
// A pixel's colour without its alpha.
constexpr uint32_t kRgbBits = 0xFFFFFF;

} // namespace quarlin_test
