#include "web/webdisplay.h"

#include <algorithm>
#include <cstdint>

#include "web/glue.h"

namespace web {

namespace {

constexpr con::Micros CURSOR_PHASE = 267'000;

bool cursorPhase(con::Micros now) {
    return (now / CURSOR_PHASE) % 2 == 0;
}

}  // namespace

WebDisplay::WebDisplay(interim::Font font) : font_(font), rgba_(640 * 400 * 4, 0) {}

void WebDisplay::show(const con::Frame& frame) {
    draw(frame, cursorShown_);
}

con::Micros WebDisplay::nextCursorChange(con::Micros now) const {
    if (!shown_.cursorVisible) return INT64_MAX;
    return (now / CURSOR_PHASE + 1) * CURSOR_PHASE;
}

void WebDisplay::blinkCursor(con::Micros now) {
    if (shown_.cursorVisible && cursorPhase(now) != cursorShown_) draw(shown_, cursorPhase(now));
}

void WebDisplay::draw(const con::Frame& frame, bool cursorOn) {
    int top = con::ROWS, left = con::COLS, bottom = -1, right = -1;
    std::uint32_t sum = 2166136261u;
    const auto cursorAt = [](const con::Frame& f, bool on, int r, int c) {
        return on && f.cursorVisible && f.cursorRow == r + 1 && f.cursorCol == c + 1;
    };
    for (int r = 0; r < con::ROWS; ++r)
        for (int c = 0; c < con::COLS; ++c) {
            const con::Cell cell = frame.at(r + 1, c + 1);
            sum = (sum ^ (cell.ch | cell.attr << 8)) * 16777619u;
            const con::Cell old = shown_.at(r + 1, c + 1);
            const bool blinks = cell.attr & 128, oldBlinks = old.attr & 128;
            const bool same = !first_ && cell == old && (!blinks || frame.blinkOn == shown_.blinkOn) &&
                              (!oldBlinks || frame.blinkOn == shown_.blinkOn) &&
                              cursorAt(frame, cursorOn, r, c) == cursorAt(shown_, cursorShown_, r, c);
            if (same) continue;
            interim::drawCell(rgba_.data(), font_, r, c, cell, frame.blinkOn,
                              cursorAt(frame, cursorOn, r, c));
            top = std::min(top, r), bottom = std::max(bottom, r);
            left = std::min(left, c), right = std::max(right, c);
        }
    shown_ = frame;
    cursorShown_ = cursorOn;
    first_ = false;
    if (bottom < 0) return;
    tm_draw(rgba_.data(), left * 16, top * 16, (right - left + 1) * 16, (bottom - top + 1) * 16, sum);
}

}  // namespace web
