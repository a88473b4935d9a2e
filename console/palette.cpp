#include "console/palette.h"

#include <array>

namespace con {

namespace {

// clang-format off
constexpr std::array<Rgb, 16> CGA = {{
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
}};
// clang-format on

// CGA order is black blue green cyan red magenta brown white; ANSI order is
// black red green yellow blue magenta cyan white.
constexpr std::array<int, 8> CGA_TO_ANSI = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

Rgb cgaRgb(int color) {
    return CGA[color & 15];
}

int ansiBase(int color) {
    return CGA_TO_ANSI[color & 7];
}

int nearestCga(Rgb rgb) {
    int best = 0;
    for (int i = 1; i < 16; ++i)
        if (squaredDistance(rgb, CGA[i]) < squaredDistance(rgb, CGA[best])) best = i;
    return best;
}

}  // namespace con
