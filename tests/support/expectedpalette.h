// The CGA palette as the tests expect it. These are independent expected values,
// kept apart from the product's table (console/palette.cpp) on purpose: a test
// that took its expected colours from the product would pass with a wrong table.
// Keep this the one copy the tests hold.
#pragma once

#include <array>
#include <cstdint>

namespace expected {

// 0xRRGGBB of CGA colour 0-15: 0 black, 1 blue, 2 green, 3 cyan, 4 red, 5 magenta,
// 6 brown, 7 light grey, and 8-15 their bright forms.
inline constexpr std::array<std::uint32_t, 16> CGA_RGB = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// ANSI colour i (red second) is CGA colour ANSI_TO_CGA[i] (blue second).
inline constexpr std::array<int, 8> ANSI_TO_CGA = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace expected
