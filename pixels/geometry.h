// Where the picture goes in a window (or canvas), and sharp scaling into it.
//
// The 640 x 400 picture is shown at the 4:3 shape of the monitors it was made for:
// the largest 4:3 rectangle that fits the window, centred, with black bars on the
// other two sides. It is scaled "sharp bilinear": enlarged in each direction by
// the largest whole factor that fits, by repeating pixels, and then to the
// rectangle's size with linear filtering by area, so that a window pixel wholly
// inside one enlarged picture pixel takes its colour and only those on the border
// of two mix them, in the shares they cover. Every stroke keeps one width, and no
// edge is softened by more than one window pixel.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "pixels/raster.h"

namespace px {

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const Rect&) const = default;
};

Rect pictureRect(int windowWidth, int windowHeight);

// The size a window opens at: 4:3, its height a whole multiple of 400 lines (each
// picture line the same number of screen lines) within nine tenths of the
// desktop's usable height and width, and at least 640 x 480.
Rect initialWindowSize(int usableWidth, int usableHeight);

// A page cell, row 1-25 and column 1-40.
struct PageCell {
    int row = 0, col = 0;
    bool operator==(const PageCell&) const = default;
};

// A point of the picture: the page cell it falls in and where in that cell, in
// con::CELL_PARTS parts across and down (the middle of the picture pixel there),
// so that a press can count for the square whose frame it lands on.
struct PagePoint {
    int row = 0, col = 0, across = 0, down = 0;
    bool operator==(const PagePoint&) const = default;
};

// The point under the centre of pixel x, y of a window (or canvas) that shows the
// picture in the rectangle `picture`: the picture pixel nearest to it, as the
// scaling takes it; nothing off the picture. The window and the page both map
// their pointer with it.
std::optional<PagePoint> pagePointAt(const Rect& picture, int x, int y);

// Scales into a window of a given size, 32-bit pixels 0x00RRGGBB (pitch in pixels).
class Scaler {
public:
    Scaler(int windowWidth, int windowHeight);
    const Rect& picture() const { return picture_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // The picture pixel under the centre of a window pixel of the picture (x, y in
    // the window): floor((x - picture.x + 1/2) * 640 / picture.w), and so for y.
    int sourceX(int x) const { return xmap_[static_cast<std::size_t>(x - picture_.x)].nearest; }
    int sourceY(int y) const { return ymap_[static_cast<std::size_t>(y - picture_.y)].nearest; }

    // The page cell, and the point in it, under a window pixel; nothing on the
    // bars or outside the window.
    std::optional<PageCell> cellAt(int x, int y) const;
    std::optional<PagePoint> pointAt(int x, int y) const { return pagePointAt(picture_, x, y); }

    // Window pixels whose colour comes from any of the picture pixels [x0, x1) x [y0, y1).
    Rect windowRectOf(int x0, int y0, int x1, int y1) const;
    Rect windowRectOf(const CellRect& cells) const;

    // The whole window: bars black, the picture scaled.
    void drawAll(const Image& image, std::uint32_t* dest, int pitch) const;
    // Only the window pixels of the given cells; returns them.
    Rect drawCells(const Image& image, const CellRect& cells, std::uint32_t* dest, int pitch) const;

    // How a window pixel of one axis is made: picture pixels first and second, mixed
    // second/256 of the second (0: the first alone); nearest, the one under its centre.
    struct Tap {
        int first = 0, second = 0, weight = 0, nearest = 0;
    };
    // How the window pixels of the picture (x, y in the window) are made.
    const Tap& tapX(int x) const { return xmap_[static_cast<std::size_t>(x - picture_.x)]; }
    const Tap& tapY(int y) const { return ymap_[static_cast<std::size_t>(y - picture_.y)]; }

private:
    void drawRect(const Image& image, const Rect& r, std::uint32_t* dest, int pitch) const;
    static std::vector<Tap> taps(int size, int source);

    int width_, height_;
    Rect picture_;
    std::vector<Tap> xmap_, ymap_;
};

}  // namespace px
