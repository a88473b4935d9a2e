// Where the picture goes in the window, and nearest-neighbour scaling into it.
//
// The 640 x 400 picture is shown at the 4:3 shape of the monitors it was made for:
// the largest 4:3 rectangle that fits the window, centred, with black bars on the
// other two sides. Window pixel (x, y) in that rectangle shows the picture pixel
// under its centre: (floor((x + 1/2) * 640 / w), floor((y + 1/2) * 400 / h)),
// x and y counted from the rectangle's corner, w and h its size.
#pragma once

#include <cstdint>
#include <vector>

#include "window/raster.h"

namespace win {

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const Rect&) const = default;
};

Rect pictureRect(int windowWidth, int windowHeight);

// The size a window opens at: 4:3, its height a whole multiple of 400 lines (each
// picture line the same number of screen lines) within nine tenths of the
// desktop's usable height and width, and at least 640 x 480.
Rect initialWindowSize(int usableWidth, int usableHeight);

// Scales into a window of a given size, 32-bit pixels 0x00RRGGBB (pitch in pixels).
class Scaler {
public:
    Scaler(int windowWidth, int windowHeight);
    const Rect& picture() const { return picture_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // The picture pixel a window pixel of the picture shows (x, y in the window).
    int sourceX(int x) const { return xmap_[static_cast<std::size_t>(x - picture_.x)]; }
    int sourceY(int y) const { return ymap_[static_cast<std::size_t>(y - picture_.y)]; }

    // Window pixels that show the picture pixels [x0, x1) x [y0, y1).
    Rect windowRectOf(int x0, int y0, int x1, int y1) const;
    Rect windowRectOf(const CellRect& cells) const;

    // The whole window: bars black, the picture scaled.
    void drawAll(const Frame& frame, std::uint32_t* dest, int pitch) const;
    // Only the window pixels of the given cells; returns them.
    Rect drawCells(const Frame& frame, const CellRect& cells, std::uint32_t* dest, int pitch) const;

private:
    void drawRect(const Frame& frame, const Rect& r, std::uint32_t* dest, int pitch) const;

    int width_, height_;
    Rect picture_;
    std::vector<int> xmap_, ymap_;
};

}  // namespace win
