// Cells to pixels: the glyph doubled in width in the cell's CGA colours, the
// programs' blink, the cursor's underline in the colour of its cell, and only the
// cells that changed redrawn.
#include "pixels/raster.h"

#include <gtest/gtest.h>

#include "console/cp437.h"

namespace {

// A font whose glyphs are made up for the test: glyph c has row y = c + 17y.
const px::CodePageFont& testFont() {
    static const px::CodePageFont f = [] {
        px::PsfFont p;
        p.width = 8;
        p.height = 16;
        for (int g = 0; g < 256; ++g) {
            std::vector<std::uint8_t> rows(16);
            for (int y = 0; y < 16; ++y)
                rows[static_cast<std::size_t>(y)] = static_cast<std::uint8_t>(g + y * 17);
            p.glyphs.push_back(rows);
        }
        for (int c = 0; c < 256; ++c) p.unicode[con::cp437ToUnicode(static_cast<unsigned char>(c))] = c;
        return px::CodePageFont(p);
    }();
    return f;
}

constexpr px::Pixel BLACK = 0x000000, BLUE = 0x0000AA, RED = 0xAA0000, BROWN = 0xAA5500, GREY = 0xAAAAAA,
                    YELLOW = 0xFFFF55, WHITE = 0xFFFFFF;

// Whether cell (row, col), counted from 0, shows glyph code c in fg on bg (the
// underline's lines in underline when given).
std::string cellDiffers(const px::Image& image, int row, int col, std::uint8_t c, px::Pixel fg, px::Pixel bg,
                        px::Pixel underline = px::NO_UNDERLINE) {
    const px::Glyph& glyph = testFont().code(c);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const bool lined = underline != px::NO_UNDERLINE && y >= px::CURSOR_FIRST_LINE;
            const bool ink = lined || (glyph[static_cast<std::size_t>(y)] & (0x80 >> (x / 2)));
            const px::Pixel want = lined ? underline : ink ? fg : bg;
            const px::Pixel got = image.at(col * 16 + x, row * 16 + y);
            if (got != want) return std::to_string(x) + "," + std::to_string(y) + ": " + std::to_string(got);
        }
    return "";
}

TEST(Raster, ACellIsItsGlyphWithEachPixelTwiceAsWideInItsCgaColors) {
    con::Frame frame;
    frame.at(3, 40) = {206, 0x1E};  // yellow on blue, row 3, the last column
    frame.at(1, 1) = {'A', 0x46};   // brown on red
    px::Raster raster(testFont());
    raster.draw(frame, false);
    EXPECT_EQ(cellDiffers(raster.image(), 2, 39, 206, YELLOW, BLUE), "");
    EXPECT_EQ(cellDiffers(raster.image(), 0, 0, 'A', BROWN, RED), "");
    EXPECT_EQ(cellDiffers(raster.image(), 2, 38, ' ', GREY, BLACK), "");
}

TEST(Raster, ABlinkingCellShowsOnlyItsBackgroundInTheOffPhase) {
    con::Frame frame;
    frame.at(12, 35) = {':', 0x80 | 0x4F};  // blinking white on red
    px::Raster raster(testFont());
    raster.draw(frame, false);
    EXPECT_EQ(cellDiffers(raster.image(), 11, 34, ':', WHITE, RED), "");
    frame.blinkOn = false;
    EXPECT_EQ(raster.draw(frame, false), (px::CellRect{11, 34, 12, 35}));
    EXPECT_EQ(cellDiffers(raster.image(), 11, 34, ':', RED, RED), "");
}

// The hardware cursor's underline takes the foreground of the cell it is on,
// whatever colour the text elsewhere has.
struct CursorCase {
    const char* name;
    std::uint8_t attr;
    px::Pixel fg, bg;
};

class CursorColor : public testing::TestWithParam<CursorCase> {};

TEST_P(CursorColor, TheUnderlineOnTheLastTwoScanLinesIsTheCellsForeground) {
    con::Frame frame;
    for (con::Cell& c : frame.cells) c = {'x', 0x0E};  // the rest of the page yellow
    frame.at(25, 1) = {'A', GetParam().attr};
    frame.cursorRow = 25;
    frame.cursorCol = 1;
    frame.cursorVisible = true;
    px::Raster raster(testFont());
    raster.draw(frame, true);
    EXPECT_EQ(cellDiffers(raster.image(), 24, 0, 'A', GetParam().fg, GetParam().bg, GetParam().fg), "");
    // The off phase: the glyph alone.
    EXPECT_EQ(raster.draw(frame, false), (px::CellRect{24, 0, 25, 1}));
    EXPECT_EQ(cellDiffers(raster.image(), 24, 0, 'A', GetParam().fg, GetParam().bg), "");
}

INSTANTIATE_TEST_SUITE_P(Cells, CursorColor,
                         testing::Values(CursorCase{"RedOnBlack", 0x04, RED, BLACK},
                                         CursorCase{"WhiteOnBlue", 0x1F, WHITE, BLUE},
                                         // A blinking cell's cursor stays in its foreground.
                                         CursorCase{"BlinkingGreyOnRed", 0xC7, GREY, RED}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Raster, AHiddenCursorDrawsNoUnderline) {
    con::Frame frame;
    frame.cursorRow = 5;
    frame.cursorCol = 5;
    frame.cursorVisible = false;
    px::Raster raster(testFont());
    raster.draw(frame, true);
    EXPECT_EQ(cellDiffers(raster.image(), 4, 4, ' ', GREY, BLACK), "");
}

TEST(Raster, OnlyTheCellsThatChangedAreRedrawnAndReported) {
    con::Frame frame;
    px::Raster raster(testFont());
    EXPECT_EQ(raster.draw(frame, false), px::WHOLE_PAGE);
    EXPECT_TRUE(raster.draw(frame, false).empty());
    frame.at(4, 7) = {'B', 0x07};
    frame.at(6, 3) = {' ', 0x17};
    EXPECT_EQ(raster.draw(frame, false), (px::CellRect{3, 2, 6, 7}));
    // The cursor moving counts its old and new cells.
    frame.cursorVisible = true;
    frame.cursorRow = 10;
    frame.cursorCol = 20;
    raster.draw(frame, true);
    frame.cursorCol = 22;
    EXPECT_EQ(raster.draw(frame, true), (px::CellRect{9, 19, 10, 22}));
    raster.invalidate();
    EXPECT_EQ(raster.draw(frame, true), px::WHOLE_PAGE);
}

TEST(Raster, CellRectanglesUnite) {
    EXPECT_EQ(px::unite({}, {1, 2, 3, 4}), (px::CellRect{1, 2, 3, 4}));
    EXPECT_EQ(px::unite({1, 2, 3, 4}, {}), (px::CellRect{1, 2, 3, 4}));
    EXPECT_EQ(px::unite({1, 2, 3, 4}, {0, 5, 2, 9}), (px::CellRect{0, 2, 3, 9}));
}

}  // namespace
