// Letterboxing and sharp bilinear scaling: where the picture goes, the size a
// window opens at, the picture pixel under each window pixel, strokes of one
// width at any size, the page cell under a pointer, and drawing only changed
// cells giving the same window as drawing everything.
#include "pixels/geometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

namespace {

using px::Rect;

struct Fit {
    int width, height;
    Rect picture;
};

class PictureRect : public testing::TestWithParam<Fit> {};

TEST_P(PictureRect, IsTheLargestCentred4To3Rectangle) {
    EXPECT_EQ(px::pictureRect(GetParam().width, GetParam().height), GetParam().picture);
}

INSTANTIATE_TEST_SUITE_P(Windows, PictureRect,
                         testing::Values(Fit{640, 480, {0, 0, 640, 480}},  // exactly 4:3
                                         Fit{1024, 768, {0, 0, 1024, 768}},
                                         Fit{1000, 500, {166, 0, 667, 500}},  // wide: bars left and right
                                         Fit{1920, 1080, {240, 0, 1440, 1080}},
                                         Fit{800, 1000, {0, 200, 800, 600}},  // tall: bars above and below
                                         Fit{642, 1000, {0, 259, 642, 482}},  // 3/4 of 642 rounded up
                                         Fit{641, 480, {0, 0, 640, 480}},     // an odd pixel left over
                                         Fit{3, 3, {0, 0, 3, 2}}, Fit{0, 480, {0, 0, 0, 0}}));

struct Desktop {
    int width, height;
    int windowWidth, windowHeight;
};

class InitialSize : public testing::TestWithParam<Desktop> {};

TEST_P(InitialSize, Is4To3InWholeMultiplesOf400LinesWithinNineTenthsOfTheDesktop) {
    const Rect r = px::initialWindowSize(GetParam().width, GetParam().height);
    EXPECT_EQ(r.w, GetParam().windowWidth);
    EXPECT_EQ(r.h, GetParam().windowHeight);
}

INSTANTIATE_TEST_SUITE_P(Desktops, InitialSize,
                         testing::Values(Desktop{1024, 768, 640, 480},  // too small for 800 lines
                                         Desktop{1280, 1024, 1067, 800}, Desktop{1920, 1050, 1067, 800},
                                         Desktop{1400, 900, 1067, 800},  // 800 is within 810
                                         Desktop{1400, 880, 640, 480}, Desktop{3840, 2130, 2133, 1600},
                                         Desktop{1100, 2000, 640, 480}));  // too narrow for 800 lines

// Every picture pixel is shown, and all about equally large: no pixel column or
// line is dropped or drawn twice as wide as its neighbours.
class EvenPixels : public testing::TestWithParam<Fit> {};

TEST_P(EvenPixels, EachPicturePixelCoversTheSameNumberOfWindowPixelsGiveOrTakeOne) {
    const px::Scaler s(GetParam().width, GetParam().height);
    const Rect p = s.picture();
    std::vector<int> columns(px::FRAME_WIDTH), lines(px::FRAME_HEIGHT);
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
    EXPECT_EQ(s.sourceX(p.x + p.w - 1), px::FRAME_WIDTH - 1);
    EXPECT_EQ(s.sourceY(p.y + p.h - 1), px::FRAME_HEIGHT - 1);
}

INSTANTIATE_TEST_SUITE_P(Windows, EvenPixels,
                         testing::Values(Fit{640, 480, {}}, Fit{1067, 800, {}}, Fit{1000, 500, {}},
                                         Fit{1920, 1080, {}}, Fit{2133, 1600, {}}));

// The picture pixel under a window pixel's centre, by its rule, at widths that
// are no multiple of 640 and heights no multiple of 400.
TEST(Scaler, ThePicturePixelUnderAWindowPixelIsTheOneUnderItsCentre) {
    for (const Fit& fit : {Fit{1000, 750, {}}, Fit{642, 1000, {}}, Fit{900, 1000, {}}, Fit{1279, 959, {}}}) {
        SCOPED_TRACE(std::to_string(fit.width) + "x" + std::to_string(fit.height));
        const px::Scaler s(fit.width, fit.height);
        const Rect p = s.picture();
        for (int x = p.x; x < p.x + p.w; ++x)
            ASSERT_EQ(s.sourceX(x), static_cast<int>(std::floor((x - p.x + 0.5) * 640 / p.w))) << x;
        for (int y = p.y; y < p.y + p.h; ++y)
            ASSERT_EQ(s.sourceY(y), static_cast<int>(std::floor((y - p.y + 0.5) * 400 / p.h))) << y;
    }
}

// A pointer on the picture is on the cell under it; on the bars, on nothing.
TEST(Scaler, ThePageCellUnderAPointerGoesThroughTheLetterboxAndTheDoubledWidth) {
    const px::Scaler s(1000, 500);  // the picture 667 x 500 from x = 166
    EXPECT_EQ(s.cellAt(166, 0), (px::PageCell{1, 1}));
    EXPECT_EQ(s.cellAt(832, 499), (px::PageCell{25, 40}));
    EXPECT_EQ(s.cellAt(166 + 667 / 2, 250), (px::PageCell{13, 21}));
    EXPECT_EQ(s.cellAt(165, 10), std::nullopt);
    EXPECT_EQ(s.cellAt(833, 10), std::nullopt);
    EXPECT_EQ(s.cellAt(300, -1), std::nullopt);
    EXPECT_EQ(s.cellAt(300, 500), std::nullopt);
    // Each cell is 16 picture pixels square: at 2x exactly 32 window pixels.
    const px::Scaler twice(1280, 960);
    for (int x = 0; x < 1280; ++x) ASSERT_EQ(twice.cellAt(x, 0)->col, x / 32 + 1) << x;
    for (int y = 0; y < 960; ++y)
        ASSERT_EQ(twice.cellAt(0, y)->row, (2 * y + 1) * 400 / (2 * 960) / 16 + 1) << y;
}

// Where in its cell a pointer falls, from the picture pixel under it: at 2x each
// picture pixel is two window pixels, and a cell's 16 pixels are its parts' sixteenths,
// each given by its middle; never a cell's exact middle, which only a whole-cell
// press (a terminal's) gives.
TEST(Scaler, ThePointInTheCellIsThePicturePixelsMiddle) {
    const px::Scaler twice(1280, 960);  // letterboxed rows: 960 lines for 400
    for (int x = 0; x < 1280; ++x) {
        const auto p = twice.pointAt(x, 0);
        ASSERT_TRUE(p);
        ASSERT_EQ(p->col, x / 32 + 1) << x;
        ASSERT_EQ(p->across, (x / 2 % 16) * 16 + 8) << x;
        ASSERT_NE(p->across, con::CELL_MIDDLE);
    }
    // The canvas as the page has it: exactly the picture, at an uneven size.
    const px::Rect canvas{0, 0, 1170, 731};
    for (int y = 0; y < canvas.h; ++y) {
        const auto p = px::pagePointAt(canvas, 0, y);
        ASSERT_TRUE(p);
        const int sy = (2 * y + 1) * 400 / (2 * 731);
        ASSERT_EQ(p->row, sy / 16 + 1) << y;
        ASSERT_EQ(p->down, (sy % 16) * 16 + 8) << y;
    }
    EXPECT_EQ(px::pagePointAt(canvas, 1170, 0), std::nullopt);
    EXPECT_EQ(px::pagePointAt(canvas, -1, 0), std::nullopt);
    // The letterbox's offset is undone first.
    EXPECT_EQ(px::Scaler(1000, 500).pointAt(166, 499), (px::PagePoint{25, 1, 8, 248}));
}

// One-pixel lines, white on black, scaled: how much white each shows across.
struct Strokes {
    std::vector<double> vertical, horizontal;
};

Strokes strokeWidths(int width, int height) {
    px::Image image;
    std::fill(image.pixels.begin(), image.pixels.end(), 0u);
    const auto isColumnLine = [](int x) { return x % 7 == 3; };
    const auto isRowLine = [](int y) { return y % 5 == 2; };
    for (int y = 0; y < px::FRAME_HEIGHT; ++y)
        for (int x = 0; x < px::FRAME_WIDTH; ++x)
            if (isColumnLine(x) || isRowLine(y))
                image.pixels[static_cast<std::size_t>(y * px::FRAME_WIDTH + x)] = 0xFFFFFF;
    const px::Scaler s(width, height);
    std::vector<std::uint32_t> window(static_cast<std::size_t>(width * height));
    s.drawAll(image, window.data(), width);
    const auto white = [&](int x, int y) {
        return (window[static_cast<std::size_t>(y * width + x)] & 0xFF) / 255.0;
    };
    Strokes out;
    // Across each line, on a window line (column) that shows only picture row
    // (column) 0, where nothing else is drawn.
    const Rect row0 = s.windowRectOf(0, 0, 640, 1), column0 = s.windowRectOf(0, 0, 1, 400);
    for (int line = 3; line < px::FRAME_WIDTH - 4; line += 7) {
        const Rect r = s.windowRectOf(line, 0, line + 1, 1);
        double sum = 0;
        for (int x = r.x - 1; x <= r.x + r.w; ++x) sum += white(x, row0.y);
        out.vertical.push_back(sum);
    }
    for (int line = 2; line < px::FRAME_HEIGHT - 3; line += 5) {
        const Rect r = s.windowRectOf(0, line, 1, line + 1);
        double sum = 0;
        for (int y = r.y - 1; y <= r.y + r.h; ++y) sum += white(column0.x, y);
        out.horizontal.push_back(sum);
    }
    return out;
}

class StrokeWidths : public testing::TestWithParam<Fit> {};

TEST_P(StrokeWidths, EveryOnePixelLineShowsTheSameWidthAtSizesThatAreNoWholeMultiple) {
    const Strokes s = strokeWidths(GetParam().width, GetParam().height);
    const Rect p = px::pictureRect(GetParam().width, GetParam().height);
    for (const auto& [widths, scale] :
         {std::pair{s.vertical, p.w / 640.0}, std::pair{s.horizontal, p.h / 400.0}}) {
        const auto [lo, hi] = std::minmax_element(widths.begin(), widths.end());
        EXPECT_LT(*hi - *lo, 0.05) << "strokes from " << *lo << " to " << *hi << " pixels wide";
        EXPECT_NEAR(*lo, scale, 0.05);
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, StrokeWidths,
                         testing::Values(Fit{900, 1000, {}}, Fit{1280, 1024, {}}, Fit{1000, 750, {}},
                                         Fit{640, 480, {}}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

// Where a direction is enlarged by a whole factor, nothing is mixed along it:
// every window pixel is the picture pixel under it.
TEST(Scaler, AlongAWholeMultipleEveryWindowPixelIsAPicturePixelUnmixed) {
    px::Image columns, rows;  // a colour per column, the same on every row; and per row
    for (int y = 0; y < px::FRAME_HEIGHT; ++y)
        for (int x = 0; x < px::FRAME_WIDTH; ++x) {
            columns.pixels[static_cast<std::size_t>(y * px::FRAME_WIDTH + x)] =
                static_cast<px::Pixel>((x & 0xFF) | (x >> 8) << 16);
            rows.pixels[static_cast<std::size_t>(y * px::FRAME_WIDTH + x)] =
                static_cast<px::Pixel>((y & 0xFF) << 8 | (y >> 8));
        }
    // 1280 x 960: twice as wide; 1067 x 800: twice as high.
    for (const auto& [fit, image, across] :
         {std::tuple{Fit{1280, 960, {}}, &columns, true}, std::tuple{Fit{1067, 800, {}}, &rows, false}}) {
        const px::Scaler s(fit.width, fit.height);
        std::vector<std::uint32_t> window(static_cast<std::size_t>(fit.width * fit.height));
        s.drawAll(*image, window.data(), fit.width);
        const Rect p = s.picture();
        for (int y = p.y; y < p.y + p.h; y += 7)
            for (int x = p.x; x < p.x + p.w; ++x) {
                const px::Pixel want = across ? image->at(s.sourceX(x), 0) : image->at(0, s.sourceY(y));
                ASSERT_EQ(window[static_cast<std::size_t>(y * fit.width + x)], want) << x << "," << y;
            }
    }
}

// A frame where every pixel differs from its neighbours.
px::Image noise(unsigned seed) {
    px::Image f;
    for (auto& p : f.pixels) p = (seed = seed * 1103515245u + 12345u) >> 8 & 0xFFFFFF;
    return f;
}

TEST(Scaler, DrawingTheChangedCellsGivesTheSameWindowAsDrawingItAll) {
    for (const Fit& fit : {Fit{1000, 500, {}}, Fit{640, 480, {}}, Fit{800, 1000, {}}, Fit{900, 1000, {}},
                           Fit{1280, 1024, {}}}) {
        SCOPED_TRACE(std::to_string(fit.width) + "x" + std::to_string(fit.height));
        const px::Scaler s(fit.width, fit.height);
        const int pitch = fit.width + 7;  // rows of the window longer than its width
        std::vector<std::uint32_t> incremental(static_cast<std::size_t>(pitch * fit.height), 0xDEADBEEF);
        std::vector<std::uint32_t> full = incremental;
        px::Image before = noise(1), after = before;
        const px::CellRect changed{3, 7, 5, 12};  // rows 3-4, columns 7-11
        const px::Image other = noise(2);
        for (int y = changed.top * px::CELL_HEIGHT; y < changed.bottom * px::CELL_HEIGHT; ++y)
            for (int x = changed.left * px::CELL_WIDTH; x < changed.right * px::CELL_WIDTH; ++x)
                after.pixels[static_cast<std::size_t>(y * px::FRAME_WIDTH + x)] = other.at(x, y);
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
