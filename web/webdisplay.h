// The page's screen: the cells of each frame drawn as the 640 x 400 picture, only
// those that changed, and handed to the page's canvas.
#pragma once

#include <cstdint>
#include <vector>

#include "console/platform.h"
#include "web/interim.h"

namespace web {

class WebDisplay : public con::Display {
public:
    explicit WebDisplay(interim::Font font);
    void show(const con::Frame& frame) override;
    void bell() override {}  // the page always has its audio; a bell is a tone

    // The cursor's own blink: when it next shows or hides, and showing that.
    con::Micros nextCursorChange(con::Micros now) const;
    void blinkCursor(con::Micros now);

private:
    void draw(const con::Frame& frame, bool cursorOn);

    interim::Font font_;
    std::vector<std::uint8_t> rgba_;
    con::Frame shown_{};
    bool cursorShown_ = false;
    bool first_ = true;
};

}  // namespace web
