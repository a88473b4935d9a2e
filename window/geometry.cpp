// Letterboxing and nearest-neighbour scaling.
#include "window/geometry.h"

#include <algorithm>
#include <cstring>

namespace win {

// Fits the picture into a window and copies its pixels there at the new size. The Scaler works out
// the picture's rectangle once and fills two tables giving the source column and row of each
// window pixel in it; drawing reads them forwards, and windowRectOf searches them backwards to
// find which window pixels a group of cells covers. Both directions share the tables, so a partial
// redraw touches the same pixels as a full one. A window of another size needs a new Scaler.
Rect pictureRect(int windowWidth, int windowHeight) {
    if (windowWidth <= 0 || windowHeight <= 0) return {};
    int w = windowWidth, h = windowHeight;
    // A window wider than 4:3 keeps its height, others keep their width, and the other side is
    // rounded to the nearest pixel. For 1920 x 1080, 5760 > 4320, so w = 4321 / 3 = 1440 and the
    // side bars are 240 each.
    if (static_cast<long>(w) * 3 > static_cast<long>(h) * 4) w = static_cast<int>((static_cast<long>(h) * 4 + 1) / 3);
    else h = static_cast<int>((static_cast<long>(w) * 3 + 2) / 4);
    w = std::min(w, windowWidth);
    h = std::min(h, windowHeight);
    return {(windowWidth - w) / 2, (windowHeight - h) / 2, w, h};
}

Rect initialWindowSize(int usableWidth, int usableHeight) {
    int height = FRAME_HEIGHT;
    // Tries the next multiple of 400 against nine tenths of both sides, in integers. With 1920 x
    // 1080 usable, 800 passes (8000 <= 9720) and 1200 fails, giving 1067 x 800.
    while (static_cast<long>(height + FRAME_HEIGHT) * 10 <= static_cast<long>(usableHeight) * 9 &&
           static_cast<long>(height + FRAME_HEIGHT) * 4 * 10 <= static_cast<long>(usableWidth) * 3 * 9)
        height += FRAME_HEIGHT;
    // Lifts a height left at 400 to 480, even on a smaller desktop.
    height = std::max(height, 480);
    return {0, 0, (height * 4 + 1) / 3, height};
}

Scaler::Scaler(int windowWidth, int windowHeight)
    : width_(windowWidth), height_(windowHeight), picture_(pictureRect(windowWidth, windowHeight)) {
    xmap_.resize(static_cast<std::size_t>(picture_.w));
    ymap_.resize(static_cast<std::size_t>(picture_.h));
    // Doubling both sides of the fraction puts the half pixel in integers. At w = 1440, x = 1
    // gives 1920 / 2880 = 0 and x = 2 gives 3200 / 2880 = 1. The values never decrease, which the
    // binary searches in windowRectOf rely on.
    for (int x = 0; x < picture_.w; ++x)
        xmap_[static_cast<std::size_t>(x)] =
            static_cast<int>((2L * x + 1) * FRAME_WIDTH / (2L * picture_.w));
    for (int y = 0; y < picture_.h; ++y)
        ymap_[static_cast<std::size_t>(y)] =
            static_cast<int>((2L * y + 1) * FRAME_HEIGHT / (2L * picture_.h));
}

// Each edge is the first window pixel whose source is at or past the given one, so neighbouring
// rectangles meet without gap or overlap. At w = 1440, source columns 0 to 16 become window
// columns 0 to 36. A picture shrunk enough can give an empty result.
Rect Scaler::windowRectOf(int x0, int y0, int x1, int y1) const {
    const int left = static_cast<int>(std::lower_bound(xmap_.begin(), xmap_.end(), x0) - xmap_.begin());
    const int right = static_cast<int>(std::lower_bound(xmap_.begin(), xmap_.end(), x1) - xmap_.begin());
    const int top = static_cast<int>(std::lower_bound(ymap_.begin(), ymap_.end(), y0) - ymap_.begin());
    const int bottom = static_cast<int>(std::lower_bound(ymap_.begin(), ymap_.end(), y1) - ymap_.begin());
    return {picture_.x + left, picture_.y + top, right - left, bottom - top};
}

Rect Scaler::windowRectOf(const CellRect& c) const {
    return windowRectOf(c.left * CELL_WIDTH, c.top * CELL_HEIGHT, c.right * CELL_WIDTH, c.bottom * CELL_HEIGHT);
}

void Scaler::drawRect(const Frame& frame, const Rect& r, std::uint32_t* dest, int pitch) const {
    int previous = -1;
    std::uint32_t* previousLine = nullptr;
    for (int y = r.y; y < r.y + r.h; ++y) {
        std::uint32_t* line = dest + static_cast<std::ptrdiff_t>(y) * pitch + r.x;
        const int sy = sourceY(y);
        // Window lines showing the same source row are adjacent, so a repeat is copied from the
        // line just drawn instead of being scaled again.
        if (sy == previous) {
            std::memcpy(line, previousLine, static_cast<std::size_t>(r.w) * sizeof *line);
            continue;
        }
        const Pixel* src = frame.pixels.data() + static_cast<std::size_t>(sy * FRAME_WIDTH);
        for (int x = 0; x < r.w; ++x) line[x] = src[sourceX(r.x + x)];
        previous = sy;
        previousLine = line;
    }
}

void Scaler::drawAll(const Frame& frame, std::uint32_t* dest, int pitch) const {
    for (int y = 0; y < height_; ++y) {
        std::uint32_t* line = dest + static_cast<std::ptrdiff_t>(y) * pitch;
        if (y < picture_.y || y >= picture_.y + picture_.h) {
            std::fill(line, line + width_, 0u);
            continue;
        }
        std::fill(line, line + picture_.x, 0u);
        std::fill(line + picture_.x + picture_.w, line + width_, 0u);
    }
    drawRect(frame, picture_, dest, pitch);
}

Rect Scaler::drawCells(const Frame& frame, const CellRect& cells, std::uint32_t* dest, int pitch) const {
    const Rect r = windowRectOf(cells);
    drawRect(frame, r, dest, pitch);
    return r;
}

}  // namespace win
