#include "web/webdisplay.h"

#include <algorithm>
#include <cstdint>

#include "console/palette.h"
#include "web/glue.h"

namespace web {

namespace {

// Whether a cell shows differently in two frames: its character or colours, or
// (for a blinking cell) the blink phase.
bool looksDifferent(const con::Frame& a, const con::Frame& b, int row, int col) {
    const con::Cell x = a.at(row, col), y = b.at(row, col);
    if (x != y) return true;
    return (x.attr & 128) && a.blinkOn != b.blinkOn;
}

// An FNV-1a sum of the cells, so the page's frame log tells screens apart.
std::uint32_t cellSum(const con::Frame& frame) {
    std::uint32_t sum = 2166136261u;
    for (const con::Cell& cell : frame.cells)
        sum = (sum ^ static_cast<std::uint32_t>(cell.ch | cell.attr << 8)) * 16777619u;
    return sum;
}

}  // namespace

WebDisplay::WebDisplay(interim::Font font) : font_(font), rgba_(640 * 400 * 4, 0) {}

void WebDisplay::show(const con::Frame& frame) {
    int top = con::ROWS, left = con::COLS, bottom = -1, right = -1;
    for (int r = 1; r <= con::ROWS; ++r)
        for (int c = 1; c <= con::COLS; ++c) {
            if (!first_ && !looksDifferent(frame, shown_, r, c)) continue;
            interim::drawCell(rgba_.data(), font_, r - 1, c - 1, frame.at(r, c), frame.blinkOn, false);
            top = std::min(top, r - 1), bottom = std::max(bottom, r - 1);
            left = std::min(left, c - 1), right = std::max(right, c - 1);
        }
    if (bottom >= 0)
        tm_draw(rgba_.data(), left * 16, top * 16, (right - left + 1) * 16, (bottom - top + 1) * 16,
                cellSum(frame));

    // The hardware cursor takes the foreground colour of the cell under it.
    Cursor cursor;
    if (frame.cursorVisible) {
        const con::Rgb fg = con::cgaRgb(frame.at(frame.cursorRow, frame.cursorCol).attr & 15);
        cursor = {true, frame.cursorRow, frame.cursorCol,
                  static_cast<std::uint32_t>(fg.r << 16 | fg.g << 8 | fg.b)};
    }
    if (first_ || cursor != cursor_) tm_cursor(cursor.visible, cursor.row, cursor.col, cursor.rgb);
    cursor_ = cursor;
    shown_ = frame;
    first_ = false;
}

}  // namespace web
