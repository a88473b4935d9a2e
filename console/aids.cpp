/*
 * Rewrites the cells of a frame about to be shown, guided by the role of each cell. Text cells
 * look up a readable colour pair in a table built once from contrast ratios, and square cells
 * become symbols on their own colour. Both paths rest on the same luminance calculation, so
 * changing it shifts the table and the choice of ink together.
 */
#include "console/aids.h"

#include <cmath>

#include "console/palette.h"
#include "console/textconsole.h"

namespace con {

namespace {

// Undoes the sRGB gamma curve, as luminance weights apply to linear light: 0 stays 0 and 255
// becomes 1.
double linear(std::uint8_t channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Every pair worked out once: 16 foregrounds by 8 backgrounds.
const std::array<ColorPair, 128>& legibleTable() {
    static const std::array<ColorPair, 128> table = [] {
        std::array<ColorPair, 128> t{};
        for (int fg = 0; fg < 16; ++fg)
            for (int bg = 0; bg < 8; ++bg) {
                ColorPair best{fg, bg};
                if (contrastRatio(fg, bg) < LEGIBLE_CONTRAST) {
                    long bestDistance = -1;
                    for (int f = 0; f < 16; ++f)
                        for (int b = 0; b < 8; ++b) {
                            if (contrastRatio(f, b) < LEGIBLE_CONTRAST) continue;
                            const long d = squaredDistance(cgaRgb(f), cgaRgb(fg)) +
                                           squaredDistance(cgaRgb(b), cgaRgb(bg));
                            // The strict comparison lets the earlier, lower-numbered pair win a
                            // tie, unless the later one keeps the wanted background and the held
                            // one does not.
                            const bool nearer = bestDistance < 0 || d < bestDistance ||
                                                (d == bestDistance && b == bg && best.bg != bg);
                            if (nearer) {
                                best = {f, b};
                                bestDistance = d;
                            }
                        }
                }
                // Eight backgrounds follow one another per foreground, so 14 on 1 lies at 113;
                // legiblePair must index the same way.
                t[static_cast<std::size_t>(fg * 8 + bg)] = best;
            }
        return t;
    }();
    return table;
}

}  // namespace

double relativeLuminance(int color) {
    const Rgb c = cgaRgb(color);
    return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

double contrastRatio(int a, int b) {
    double la = relativeLuminance(a), lb = relativeLuminance(b);
    if (la < lb) std::swap(la, lb);
    // Swapping puts the lighter colour on top, so the argument order is irrelevant and the ratio
    // is at least 1; white on black gives 1.05 / 0.05 = 21.
    return (la + 0.05) / (lb + 0.05);
}

int symbolInk(int color) {
    return contrastRatio(0, color) >= contrastRatio(15, color) ? 0 : 15;
}

Cell symbolCell(int color) {
    color &= 15;
    Cell cell;
    cell.ch = SYMBOLS[static_cast<std::size_t>(color)];
    cell.attr = static_cast<std::uint8_t>((color & 7) << 4 | symbolInk(color));
    // An attribute has three background bits, so colour 12 is stored as background 4 plus this
    // flag. The top bit means blinking and cannot carry it.
    cell.brightBackground = color >= 8;
    return cell;
}

ColorPair legiblePair(ColorPair pair) {
    return legibleTable()[static_cast<std::size_t>((pair.fg & 15) * 8 + (pair.bg & 7))];
}

void applyAids(Frame& frame, const std::vector<std::uint8_t>& roles, AidsShown aids) {
    if (!aids.symbols && !aids.legible) return;
    for (std::size_t i = 0; i < frame.cells.size(); ++i) {
        Cell& cell = frame.cells[i];
        // Roles run parallel to the cells, so there must be at least as many of them.
        const std::uint8_t role = roles[i];
        const bool blinks = (cell.attr & 0x80) != 0;
        if (role & TextConsole::ROLE_TEXT) {
            if (!aids.legible) continue;
            const ColorPair pair = legiblePair({cell.attr & 15, (cell.attr >> 4) & 7});
            cell.attr = static_cast<std::uint8_t>((blinks ? 0x80 : 0) | pair.bg << 4 | pair.fg);
            continue;
        }
        if (!aids.symbols || !(role & TextConsole::ROLE_SQUARE)) continue;
        const int color = cell.attr & 15;
        const bool blank = cell.ch == 0 || cell.ch == 32 || cell.ch == 255;
        if (color == 0 || blank) continue;
        // The new cell carries no blink bit, so the off phase has to be drawn here as a black
        // space.
        cell = blinks && !frame.blinkOn ? Cell{32, 0} : symbolCell(color);
    }
}

}  // namespace con
