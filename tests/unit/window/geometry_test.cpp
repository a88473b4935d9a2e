// Letterboxing and nearest-neighbour scaling: where the picture goes, the size a
// window opens at, even pixels, and drawing only changed cells giving the same
// window as drawing everything.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "window/geometry.h"

namespace {

using win::Rect;

struct Fit {
    int width, height;
    Rect picture;
};

class PictureRect : public testing::TestWithParam<Fit> {};

TEST_P(PictureRect, IsTheLargestCentred4To3Rectangle) {
    EXPECT_EQ(win::pictureRect(GetParam().width, GetParam().height), GetParam().picture);
}

INSTANTIATE_TEST_SUITE_P(Windows, PictureRect,
                         testing::Values(Fit{640, 480, {0, 0, 640, 480}},      // exactly 4:3
                                         Fit{1024, 768, {0, 0, 1024, 768}},
                                         Fit{1000, 500, {166, 0, 667, 500}},   // wide: bars left and right
                                         Fit{1920, 1080, {240, 0, 1440, 1080}},
                                         Fit{800, 1000, {0, 200, 800, 600}},   // tall: bars above and below
                                         Fit{641, 480, {0, 0, 640, 480}},      // an odd pixel left over
                                         Fit{3, 3, {0, 0, 3, 2}},
                                         Fit{0, 480, {0, 0, 0, 0}}));

struct Desktop {
    int width, height;
    int windowWidth, windowHeight;
};

class InitialSize : public testing::TestWithParam<Desktop> {};

TEST_P(InitialSize, Is4To3InWholeMultiplesOf400LinesWithinNineTenthsOfTheDesktop) {
    const Rect r = win::initialWindowSize(GetParam().width, GetParam().height);
    EXPECT_EQ(r.w, GetParam().windowWidth);
    EXPECT_EQ(r.h, GetParam().windowHeight);
}

INSTANTIATE_TEST_SUITE_P(Desktops, InitialSize,
                         testing::Values(Desktop{1024, 768, 640, 480},    // too small for 800 lines
                                         Desktop{1280, 1024, 1067, 800},
                                         Desktop{1920, 1050, 1067, 800},
                                         Desktop{1400, 900, 1067, 800},    // 800 is within 810
                                         Desktop{1400, 880, 640, 480},
                                         Desktop{3840, 2130, 2133, 1600},
                                         Desktop{1100, 2000, 640, 480}));  // too narrow for 800 lines

// Every picture pixel is shown, and all about equally large: no pixel column or
// line is dropped or drawn twice as wide as its neighbours.
class EvenPixels : public testing::TestWithParam<Fit> {};

TEST_P(EvenPixels, EachPicturePixelCoversTheSameNumberOfWindowPixelsGiveOrTakeOne) {
    const win::Scaler s(GetParam().width, GetParam().height);
    const Rect p = s.picture();
    std::vector<int> columns(win::FRAME_WIDTH), lines(win::FRAME_HEIGHT);
    for (int x = p.x; x < p.x + p.w; ++x) ++columns[static_cast<std::size_t>(s.sourceX(x))];
    for (int y = p.y; y < p.y + p.h; ++y) ++lines[static_cast<std::size_t>(s.sourceY(y))];
    const auto [cmin, cmax] = std::minmax_element(columns.begin(), columns.end());
    const auto [lmin, lmax] = std::minmax_element(lines.begin(), lines.end());
    EXPECT_GE(*cmin, 1);
    EXPECT_GE(*lmin, 1);
    EXPECT_LE(*cmax - *cmin, 1);
    EXPECT_LE(*lmax - *lmin, 1);
    // In order: the picture is not mirrored or shuffled.
    for (int x = p.x + 1; x < p.x + p.w; ++x) EXPECT_LE(s.sourceX(x - 1), s.sourceX(x));
    EXPECT_EQ(s.sourceX(p.x), 0);
    EXPECT_EQ(s.sourceX(p.x + p.w - 1), win::FRAME_WIDTH - 1);
    EXPECT_EQ(s.sourceY(p.y + p.h - 1), win::FRAME_HEIGHT - 1);
}

INSTANTIATE_TEST_SUITE_P(Windows, EvenPixels,
                         testing::Values(Fit{640, 480, {}}, Fit{1067, 800, {}}, Fit{1000, 500, {}},
                                         Fit{1920, 1080, {}}, Fit{2133, 1600, {}}));

// A frame where every pixel differs from its neighbours.
win::Frame noise(unsigned seed) {
    win::Frame f;
    for (auto& p : f.pixels) p = (seed = seed * 1103515245u + 12345u) >> 8 & 0xFFFFFF;
    return f;
}

TEST(Scaler, DrawingTheChangedCellsGivesTheSameWindowAsDrawingItAll) {
    for (const Fit& fit : {Fit{1000, 500, {}}, Fit{640, 480, {}}, Fit{800, 1000, {}}}) {
        SCOPED_TRACE(std::to_string(fit.width) + "x" + std::to_string(fit.height));
        const win::Scaler s(fit.width, fit.height);
        const int pitch = fit.width + 7;  // rows of the window longer than its width
        std::vector<std::uint32_t> incremental(static_cast<std::size_t>(pitch * fit.height), 0xDEADBEEF);
        std::vector<std::uint32_t> full = incremental;
        win::Frame before = noise(1), after = before;
        const win::CellRect changed{3, 7, 5, 12};  // rows 3-4, columns 7-11
        const win::Frame other = noise(2);
        for (int y = changed.top * win::CELL_HEIGHT; y < changed.bottom * win::CELL_HEIGHT; ++y)
            for (int x = changed.left * win::CELL_WIDTH; x < changed.right * win::CELL_WIDTH; ++x)
                after.pixels[static_cast<std::size_t>(y * win::FRAME_WIDTH + x)] = other.at(x, y);
        s.drawAll(before, incremental.data(), pitch);
        const Rect r = s.drawCells(after, changed, incremental.data(), pitch);
        s.drawAll(after, full.data(), pitch);
        EXPECT_TRUE(incremental == full);
        // The rectangle reported is the one drawn: the window outside it is as before.
        std::vector<std::uint32_t> old(full.size(), 0xDEADBEEF);
        s.drawAll(before, old.data(), pitch);
        for (int y = 0; y < fit.height; ++y)
            for (int x = 0; x < fit.width; ++x) {
                const bool inside = x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
                const auto i = static_cast<std::size_t>(y * pitch + x);
                if (!inside && full[i] != old[i]) {
                    ADD_FAILURE() << "changed outside the reported rectangle at " << x << "," << y;
                    return;
                }
            }
        // The bars are black and the ends of the window rows untouched.
        const Rect pic = s.picture();
        if (pic.x > 0) {
            EXPECT_EQ(full[static_cast<std::size_t>(pic.y * pitch)], 0u);
        }
        if (pic.y > 0) {
            EXPECT_EQ(full[static_cast<std::size_t>(pic.x)], 0u);
        }
        EXPECT_EQ(full[static_cast<std::size_t>(fit.width)], 0xDEADBEEFu);
    }
}

}  // namespace
