// The 16 colours of the colour-graphics adapter as RGB: what every front end shows
// for colour numbers 0-15, whatever it draws with.
#pragma once

#include <cstdint>

namespace con {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

// RGB of CGA colour 0-15 (higher numbers wrap to their low four bits).
Rgb cgaRgb(int color);

// The CGA colour (0-15) nearest to an RGB value.
int nearestCga(Rgb rgb);

// ANSI colour number 0-7 of a CGA colour's base hue (CGA counts blue first, ANSI red).
int ansiBase(int color);

// Squared distance of two colours, for finding the nearest one.
inline int squaredDistance(Rgb a, Rgb b) {
    const int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
    return dr * dr + dg * dg + db * db;
}

}  // namespace con
