#include "web/webdisplay.h"

#include <cstdint>

#include "web/glue.h"

namespace web {

namespace {

// An FNV-1a sum of the cells, so the page's frame log tells screens apart.
std::uint32_t cellSum(const con::Frame& frame) {
    std::uint32_t sum = 2166136261u;
    for (const con::Cell& cell : frame.cells)
        sum = (sum ^ static_cast<std::uint32_t>(cell.ch | cell.attr << 8 | cell.brightBackground << 16)) *
              16777619u;
    return sum;
}

}  // namespace

WebDisplay::WebDisplay(const px::CodePageFont& font)
    : raster_(font), rgba_(static_cast<std::size_t>(px::FRAME_WIDTH * px::FRAME_HEIGHT * 4), 255) {}

void WebDisplay::show(const con::Frame& frame) {
    // The cursor is the page's own element, so the raster draws none.
    const px::CellRect changed = raster_.draw(frame, false);
    if (!changed.empty()) {
        const int x0 = changed.left * px::CELL_WIDTH, x1 = changed.right * px::CELL_WIDTH;
        const int y0 = changed.top * px::CELL_HEIGHT, y1 = changed.bottom * px::CELL_HEIGHT;
        const px::Image& image = raster_.image();
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const px::Pixel p = image.at(x, y);
                std::uint8_t* out = &rgba_[static_cast<std::size_t>((y * px::FRAME_WIDTH + x) * 4)];
                out[0] = static_cast<std::uint8_t>(p >> 16);
                out[1] = static_cast<std::uint8_t>(p >> 8);
                out[2] = static_cast<std::uint8_t>(p);
            }
        tm_draw(rgba_.data(), x0, y0, x1 - x0, y1 - y0, cellSum(frame));
    }

    // The hardware cursor takes the foreground colour of the cell under it.
    Cursor cursor;
    if (frame.cursorVisible) {
        const int fg = frame.at(frame.cursorRow, frame.cursorCol).attr & 15;
        cursor = {true, frame.cursorRow, frame.cursorCol, px::cgaPixel(fg)};
    }
    if (first_ || cursor != cursor_) tm_cursor(cursor.visible, cursor.row, cursor.col, cursor.rgb);
    cursor_ = cursor;
    first_ = false;
}

}  // namespace web
