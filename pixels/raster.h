// The rasteriser: the console's 40 x 25 cells as the 640 x 400 pixels of the
// 40-column text mode. Each glyph is 8 x 16 pixels drawn twice as wide, so a cell
// is 16 x 16, in the exact CGA colours of its attribute; a blinking cell shows
// only its background in the frame's blink-off phase; the cursor is an underline
// on the cell's last two scan lines in the colour the cell's glyph is drawn in,
// as the text mode's hardware cursor.
#pragma once

#include <cstdint>
#include <vector>

#include "console/platform.h"
#include "pixels/font.h"

namespace px {

inline constexpr int COLUMNS = con::COLS;
inline constexpr int ROWS = con::ROWS;
inline constexpr int CELL_WIDTH = 2 * GLYPH_WIDTH;
inline constexpr int CELL_HEIGHT = GLYPH_HEIGHT;
inline constexpr int FRAME_WIDTH = COLUMNS * CELL_WIDTH;  // 640
inline constexpr int FRAME_HEIGHT = ROWS * CELL_HEIGHT;   // 400
inline constexpr int CURSOR_FIRST_LINE = 14, CURSOR_LAST_LINE = 15;

// 0xRRGGBB.
using Pixel = std::uint32_t;

// The pixel of CGA colour 0-15.
Pixel cgaPixel(int color);

// Cell rows and columns counted from 0; right and bottom exclusive.
struct CellRect {
    int top = 0, left = 0, bottom = 0, right = 0;
    bool empty() const { return bottom <= top || right <= left; }
    bool operator==(const CellRect&) const = default;
};
CellRect unite(const CellRect& a, const CellRect& b);
inline constexpr CellRect WHOLE_PAGE{0, 0, ROWS, COLUMNS};

// 640 x 400 pixels, row by row.
struct Image {
    std::vector<Pixel> pixels = std::vector<Pixel>(FRAME_WIDTH * FRAME_HEIGHT);
    Pixel at(int x, int y) const { return pixels[static_cast<std::size_t>(y * FRAME_WIDTH + x)]; }
};

// How one cell looks: its glyph in colours, and the cursor's underline in its colour.
inline constexpr Pixel NO_UNDERLINE = 0xFF000000;
struct CellLook {
    std::uint8_t ch = ' ';
    Pixel fg = 0, bg = 0;
    Pixel underline = NO_UNDERLINE;
    bool operator==(const CellLook&) const = default;
};

// What a cell shows in a frame: blink-off shows a blinking cell's background only.
CellLook lookOf(const con::Cell& cell, bool blinkOn, bool cursor);

// Draws one cell (row 0-24, column 0-39).
void drawCell(Image& image, const CodePageFont& font, int row, int col, const CellLook& look);

// The picture of the frames shown, redrawn only where they differ.
class Raster {
public:
    explicit Raster(const CodePageFont& font);

    // Brings the picture up to the frame, its cursor drawn when cursorOn (and the
    // frame shows it); returns the cells that changed (empty: none).
    CellRect draw(const con::Frame& frame, bool cursorOn);
    // The next draw redraws every cell.
    void invalidate() { valid_ = false; }

    const Image& image() const { return image_; }

private:
    const CodePageFont& font_;
    Image image_;
    std::vector<CellLook> drawn_ = std::vector<CellLook>(ROWS * COLUMNS);
    bool valid_ = false;
};

}  // namespace px
