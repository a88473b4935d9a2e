// Cells to pixels.
#include "window/raster.h"

#include <algorithm>

namespace win {

// Paints single character cells into the frame and joins cell rectangles, so that several changes
// can be handled as one. The join is the bounding box, which may take in unchanged cells, and an
// empty rectangle adds nothing to it.
CellRect unite(const CellRect& a, const CellRect& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return {std::min(a.top, b.top), std::min(a.left, b.left), std::max(a.bottom, b.bottom),
            std::max(a.right, b.right)};
}

void drawCell(Frame& frame, const CodePageFont& font, int row, int col, const Cell& cell, bool cursor) {
    const Glyph& glyph = font.glyph(cell.ch);
    // The position is not checked, so row and col must be on the screen. Row 2, column 3 starts at
    // pixel 2 * 16 * 640 + 3 * 16 = 20528.
    Pixel* line = frame.pixels.data() + static_cast<std::size_t>(row * CELL_HEIGHT * FRAME_WIDTH + col * CELL_WIDTH);
    for (int y = 0; y < CELL_HEIGHT; ++y, line += FRAME_WIDTH) {
        const bool underline = cursor && y >= CURSOR_FIRST_LINE && y <= CURSOR_LAST_LINE;
        const unsigned bits = underline ? 0xFFu : glyph[static_cast<std::size_t>(y)];
        for (int x = 0; x < GLYPH_WIDTH; ++x) {
            const Pixel p = (bits & (0x80u >> x)) ? cell.fg : cell.bg;
            line[2 * x] = p;
            line[2 * x + 1] = p;
        }
    }
}

}  // namespace win
