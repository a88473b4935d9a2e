// Cells to pixels.
#include "pixels/raster.h"

#include <algorithm>

#include "console/palette.h"

namespace px {

Pixel cgaPixel(int color) {
    const con::Rgb c = con::cgaRgb(color);
    return static_cast<Pixel>(c.r) << 16 | static_cast<Pixel>(c.g) << 8 | c.b;
}

// An empty rectangle is passed over, since its zeros would otherwise stretch the result to the top
// left corner. The result is a bounding box, so it may cover cells that neither had: {2, 3, 3, 4}
// and {5, 1, 6, 2} give {2, 1, 6, 4}.
CellRect unite(const CellRect& a, const CellRect& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return {std::min(a.top, b.top), std::min(a.left, b.left), std::max(a.bottom, b.bottom),
            std::max(a.right, b.right)};
}

CellLook lookOf(const con::Cell& cell, bool blinkOn, bool cursor) {
    const Pixel fg = cgaPixel(cell.attr & 0x0F), bg = cgaPixel(cell.background());
    // Bit 7 of the attribute is the blink bit: 0x8E in the off phase draws its glyph in the
    // background colour instead of 14.
    const bool hidden = (cell.attr & 0x80) && !blinkOn;
    // The underline takes the cell's foreground, also while a blinking glyph is off.
    return {cell.ch, hidden ? bg : fg, bg, cursor ? fg : NO_UNDERLINE};
}

void drawCell(Image& image, const CodePageFont& font, int row, int col, const CellLook& look) {
    const Glyph& glyph = font.code(look.ch);
    // Row 2, column 3 starts at pixel 2 * 16 * 640 + 3 * 16 = 20528. Nothing checks the range
    // here, so row and col must lie on the page.
    Pixel* line =
        image.pixels.data() + static_cast<std::size_t>(row * CELL_HEIGHT * FRAME_WIDTH + col * CELL_WIDTH);
    for (int y = 0; y < CELL_HEIGHT; ++y, line += FRAME_WIDTH) {
        const bool underline =
            look.underline != NO_UNDERLINE && y >= CURSOR_FIRST_LINE && y <= CURSOR_LAST_LINE;
        // On the cursor's lines all eight bits are set, so the underline replaces the glyph's own
        // dots there.
        const unsigned bits = underline ? 0xFFu : glyph[static_cast<std::size_t>(y)];
        const Pixel ink = underline ? look.underline : look.fg;
        for (int x = 0; x < GLYPH_WIDTH; ++x) {
            const Pixel p = (bits & (0x80u >> x)) ? ink : look.bg;
            line[2 * x] = p;
            line[2 * x + 1] = p;
        }
    }
}

Raster::Raster(const CodePageFont& font) : font_(font) {}

CellRect Raster::draw(const con::Frame& frame, bool cursorOn) {
    CellRect changed;
    for (int row = 0; row < ROWS; ++row)
        for (int col = 0; col < COLUMNS; ++col) {
            const bool cursor =
                cursorOn && frame.cursorVisible && frame.cursorRow == row + 1 && frame.cursorCol == col + 1;
            const CellLook look = lookOf(frame.at(row + 1, col + 1), frame.blinkOn, cursor);
            CellLook& drawn = drawn_[static_cast<std::size_t>(row * COLUMNS + col)];
            // Looks are compared, not cells, so a blink phase or a cursor move redraws just the
            // cells it alters. While valid_ is false nothing is skipped and the whole page is
            // returned.
            if (valid_ && look == drawn) continue;
            drawCell(image_, font_, row, col, look);
            drawn = look;
            changed = unite(changed, {row, col, row + 1, col + 1});
        }
    valid_ = true;
    return changed;
}

}  // namespace px
