// Letterboxing and sharp bilinear scaling.
#include "pixels/geometry.h"

#include <algorithm>
#include <cstring>

namespace px {

namespace {

// a and b mixed, weight/256 of b, for each of the three 8-bit channels.
inline std::uint32_t mix(std::uint32_t a, std::uint32_t b, int weight) {
    if (weight == 0) return a;
    const std::uint32_t w = static_cast<std::uint32_t>(weight), v = 256 - w;
    const std::uint32_t rb = ((a & 0xFF00FF) * v + (b & 0xFF00FF) * w) >> 8 & 0xFF00FF;
    const std::uint32_t g = ((a & 0x00FF00) * v + (b & 0x00FF00) * w) >> 8 & 0x00FF00;
    return rb | g;
}

}  // namespace

Rect pictureRect(int windowWidth, int windowHeight) {
    if (windowWidth <= 0 || windowHeight <= 0) return {};
    int w = windowWidth, h = windowHeight;
    if (static_cast<long>(w) * 3 > static_cast<long>(h) * 4)
        w = static_cast<int>((static_cast<long>(h) * 4 + 1) / 3);
    else
        h = static_cast<int>((static_cast<long>(w) * 3 + 2) / 4);
    w = std::min(w, windowWidth);
    h = std::min(h, windowHeight);
    return {(windowWidth - w) / 2, (windowHeight - h) / 2, w, h};
}

Rect initialWindowSize(int usableWidth, int usableHeight) {
    int height = FRAME_HEIGHT;
    while (static_cast<long>(height + FRAME_HEIGHT) * 10 <= static_cast<long>(usableHeight) * 9 &&
           static_cast<long>(height + FRAME_HEIGHT) * 4 * 10 <= static_cast<long>(usableWidth) * 3 * 9)
        height += FRAME_HEIGHT;
    height = std::max(height, 480);
    return {0, 0, (height * 4 + 1) / 3, height};
}

// For each of size window pixels: the picture pixel under its centre, and the
// one or two picture pixels it covers with the share of the second. Enlarged by
// the whole factor k by repetition, the picture's pixels are blocks of k window
// pixels' worth, and the linear step to the final size (a factor from 1 to 2)
// lets each window pixel take its blocks by the part of it each covers: whole
// inside a block, mixed only where two meet. Smaller than the picture, nearest.
std::vector<Scaler::Tap> Scaler::taps(int size, int source) {
    std::vector<Tap> out(static_cast<std::size_t>(std::max(size, 0)));
    for (int d = 0; d < size; ++d) {
        Tap& t = out[static_cast<std::size_t>(d)];
        t.nearest = static_cast<int>((2L * d + 1) * source / (2L * size));
        // The window pixel covers [d, d + 1) * source / size of the picture.
        const long end = (d + 1L) * source;  // its end, in 1/size of a picture pixel
        t.first = static_cast<int>(static_cast<long>(d) * source / size);
        const long second = t.first + 1L;
        if (size < source || end <= second * size) {
            t.first = size < source ? t.nearest : t.first;
            t.second = t.first;
            continue;
        }
        t.second = static_cast<int>(second);
        t.weight = static_cast<int>((end - second * size) * 256 / source);
        if (t.weight == 0) t.second = t.first;
    }
    return out;
}

Scaler::Scaler(int windowWidth, int windowHeight)
    : width_(windowWidth), height_(windowHeight), picture_(pictureRect(windowWidth, windowHeight)) {
    xmap_ = taps(picture_.w, FRAME_WIDTH);
    ymap_ = taps(picture_.h, FRAME_HEIGHT);
}

std::optional<PagePoint> pagePointAt(const Rect& picture, int x, int y) {
    if (x < picture.x || x >= picture.x + picture.w || y < picture.y || y >= picture.y + picture.h)
        return std::nullopt;
    // The picture pixel under the window pixel's centre, as Scaler::taps finds it.
    const auto nearest = [](int d, int size, int source) {
        return static_cast<int>((2L * d + 1) * source / (2L * size));
    };
    const int sx = nearest(x - picture.x, picture.w, FRAME_WIDTH);
    const int sy = nearest(y - picture.y, picture.h, FRAME_HEIGHT);
    const auto part = [](int pixel, int cellSize) {
        return (2 * pixel + 1) * con::CELL_PARTS / (2 * cellSize);
    };
    return PagePoint{sy / CELL_HEIGHT + 1, sx / CELL_WIDTH + 1, part(sx % CELL_WIDTH, CELL_WIDTH),
                     part(sy % CELL_HEIGHT, CELL_HEIGHT)};
}

std::optional<PageCell> Scaler::cellAt(int x, int y) const {
    const std::optional<PagePoint> p = pointAt(x, y);
    if (!p) return std::nullopt;
    return PageCell{p->row, p->col};
}

Rect Scaler::windowRectOf(int x0, int y0, int x1, int y1) const {
    // The first window pixel that takes any of [from, to), and the first after.
    const auto span = [](const std::vector<Tap>& map, int from, int to) {
        const auto begin =
            std::partition_point(map.begin(), map.end(), [&](const Tap& t) { return t.second < from; });
        const auto end = std::partition_point(begin, map.end(), [&](const Tap& t) { return t.first < to; });
        return std::pair<int, int>(static_cast<int>(begin - map.begin()),
                                   static_cast<int>(end - map.begin()));
    };
    const auto [left, right] = span(xmap_, x0, x1);
    const auto [top, bottom] = span(ymap_, y0, y1);
    return {picture_.x + left, picture_.y + top, right - left, bottom - top};
}

Rect Scaler::windowRectOf(const CellRect& c) const {
    return windowRectOf(c.left * CELL_WIDTH, c.top * CELL_HEIGHT, c.right * CELL_WIDTH,
                        c.bottom * CELL_HEIGHT);
}

void Scaler::drawRect(const Image& image, const Rect& r, std::uint32_t* dest, int pitch) const {
    if (r.w <= 0 || r.h <= 0) return;
    // One picture line scaled across: the two picture lines a window line mixes
    // are kept, since consecutive window lines mostly take the same ones.
    std::vector<std::uint32_t> scaled[2];
    int scaledLine[2] = {-1, -1};
    const auto across = [&](int sy) -> const std::uint32_t* {
        for (int k = 0; k < 2; ++k)
            if (scaledLine[k] == sy) return scaled[k].data();
        const int k = scaledLine[0] == -1 || (scaledLine[1] != -1 && scaledLine[0] < scaledLine[1]) ? 0 : 1;
        scaled[k].resize(static_cast<std::size_t>(r.w));
        const Pixel* src = image.pixels.data() + static_cast<std::size_t>(sy * FRAME_WIDTH);
        for (int x = 0; x < r.w; ++x) {
            const Tap& t = xmap_[static_cast<std::size_t>(r.x - picture_.x + x)];
            scaled[k][static_cast<std::size_t>(x)] = mix(src[t.first], src[t.second], t.weight);
        }
        scaledLine[k] = sy;
        return scaled[k].data();
    };
    for (int y = r.y; y < r.y + r.h; ++y) {
        std::uint32_t* line = dest + static_cast<std::ptrdiff_t>(y) * pitch + r.x;
        const Tap& t = ymap_[static_cast<std::size_t>(y - picture_.y)];
        const std::uint32_t* a = across(t.first);
        if (t.weight == 0) {
            std::memcpy(line, a, static_cast<std::size_t>(r.w) * sizeof *line);
            continue;
        }
        // The line just scaled is kept beside the first: two are kept.
        const std::uint32_t* b = across(t.second);
        for (int x = 0; x < r.w; ++x) line[x] = mix(a[x], b[x], t.weight);
    }
}

void Scaler::drawAll(const Image& image, std::uint32_t* dest, int pitch) const {
    for (int y = 0; y < height_; ++y) {
        std::uint32_t* line = dest + static_cast<std::ptrdiff_t>(y) * pitch;
        if (y < picture_.y || y >= picture_.y + picture_.h) {
            std::fill(line, line + width_, 0u);
            continue;
        }
        std::fill(line, line + picture_.x, 0u);
        std::fill(line + picture_.x + picture_.w, line + width_, 0u);
    }
    drawRect(image, picture_, dest, pitch);
}

Rect Scaler::drawCells(const Image& image, const CellRect& cells, std::uint32_t* dest, int pitch) const {
    const Rect r = windowRectOf(cells);
    drawRect(image, r, dest, pitch);
    return r;
}

}  // namespace px
