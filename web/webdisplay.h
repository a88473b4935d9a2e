// The page's screen: the cells of each frame drawn as the 640 x 400 picture, only
// those that changed, and handed to the page's canvas; the cursor handed to the
// page's own cursor, which blinks by itself over the canvas.
#pragma once

#include <cstdint>
#include <vector>

#include "console/platform.h"
#include "pixels/raster.h"

namespace web {

class WebDisplay : public con::Display {
public:
    explicit WebDisplay(const px::CodePageFont& font);
    void show(const con::Frame& frame) override;
    void bell() override {}  // the page always has its audio; a bell is a tone

private:
    struct Cursor {
        bool visible = false;
        int row = 0, col = 0;
        std::uint32_t rgb = 0;
        bool operator==(const Cursor&) const = default;
    };

    px::Raster raster_;
    std::vector<std::uint8_t> rgba_;  // the raster's picture as the canvas takes it
    Cursor cursor_{};
    bool first_ = true;
};

}  // namespace web
