// The rasteriser: the 40 x 25 cells of the screen as the 640 x 400 pixels of the
// 40-column text mode. Each glyph is 8 x 16 pixels drawn twice as wide, so a cell
// is 16 x 16; the cursor is an underline on the cell's last two scan lines in the
// cell's foreground colour, as the text mode's hardware cursor.
#pragma once

#include <cstdint>
#include <vector>

#include "window/font.h"

namespace win {

inline constexpr int COLUMNS = 40;
inline constexpr int ROWS = 25;
inline constexpr int CELL_WIDTH = 2 * GLYPH_WIDTH;
inline constexpr int CELL_HEIGHT = GLYPH_HEIGHT;
inline constexpr int FRAME_WIDTH = COLUMNS * CELL_WIDTH;   // 640
inline constexpr int FRAME_HEIGHT = ROWS * CELL_HEIGHT;    // 400
inline constexpr int CURSOR_FIRST_LINE = 14, CURSOR_LAST_LINE = 15;

// 0xRRGGBB.
using Pixel = std::uint32_t;

struct Cell {
    char32_t ch = U' ';
    Pixel fg = 0xAAAAAA, bg = 0x000000;
    bool operator==(const Cell&) const = default;
};

// Cell rows and columns counted from 0; right and bottom exclusive.
struct CellRect {
    int top = 0, left = 0, bottom = 0, right = 0;
    bool empty() const { return bottom <= top || right <= left; }
    bool operator==(const CellRect&) const = default;
};
CellRect unite(const CellRect& a, const CellRect& b);

struct Frame {
    std::vector<Pixel> pixels = std::vector<Pixel>(FRAME_WIDTH * FRAME_HEIGHT);
    Pixel at(int x, int y) const { return pixels[static_cast<std::size_t>(y * FRAME_WIDTH + x)]; }
};

// Draws one cell (row 0-24, column 0-39), with the cursor's underline when cursor.
void drawCell(Frame& frame, const CodePageFont& font, int row, int col, const Cell& cell, bool cursor);

}  // namespace win
