// Cells to pixels: the glyph doubled in width in the cell's colours, and the
// cursor's underline.
#include <gtest/gtest.h>

#include "console/cp437.h"
#include "window/raster.h"

namespace {

// A font whose glyphs are made up for the test: glyph c has row y = c + y.
const win::CodePageFont& testFont() {
    // The font is built on the first call and kept, so the tests share one font and the reference
    // stays valid.
    static const win::CodePageFont f = [] {
        win::PsfFont p;
        p.width = 8;
        p.height = 16;
        for (int g = 0; g < 256; ++g) {
            std::vector<std::uint8_t> rows(16);
            // The sum wraps at 256 and the 16 rows of a glyph all differ: glyph 206 begins 206,
            // 223, 240, 1.
            for (int y = 0; y < 16; ++y) rows[static_cast<std::size_t>(y)] = static_cast<std::uint8_t>(g + y * 17);
            p.glyphs.push_back(rows);
        }
        for (int c = 0; c < 256; ++c) p.unicode[con::cp437ToUnicode(static_cast<unsigned char>(c))] = c;
        return win::CodePageFont(p);
    }();
    return f;
}


TEST(Raster, ACellIsItsGlyphWithEachPixelTwiceAsWideInItsColours) {
    win::Frame f;
    // This fill is neither of the cell's colours, so a pixel drawn outside the cell shows up.
    std::fill(f.pixels.begin(), f.pixels.end(), 0x123456u);
    const win::Cell cell{U'╬', 0xFFFF55, 0x0000AA};
    win::drawCell(f, testFont(), 2, 39, cell, false);  // row 3, the last column
    const auto& glyph = testFont().code(206);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // Halving x gives two pixels per glyph bit, leftmost bit first: x 0 and 1 test 0x80, x
            // 14 and 15 test 0x01.
            const bool ink = glyph[static_cast<std::size_t>(y)] & (0x80 >> (x / 2));
            ASSERT_EQ(f.at(39 * 16 + x, 2 * 16 + y), ink ? 0xFFFF55u : 0x0000AAu) << x << "," << y;
        }
    // Nothing beside it changed.
    EXPECT_EQ(f.at(39 * 16 - 1, 2 * 16), 0x123456u);
    EXPECT_EQ(f.at(39 * 16, 2 * 16 - 1), 0x123456u);
    EXPECT_EQ(f.at(39 * 16, 3 * 16), 0x123456u);
}

TEST(Raster, TheCursorIsAnUnderlineOnTheLastTwoScanLinesInTheForeground) {
    win::Frame with, without;
    const win::Cell cell{U'A', 0xAA0000, 0x000000};
    win::drawCell(with, testFont(), 24, 0, cell, true);
    win::drawCell(without, testFont(), 24, 0, cell, false);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const int py = 24 * 16 + y;
            if (y >= 14) EXPECT_EQ(with.at(x, py), 0xAA0000u) << x << "," << y;
            else EXPECT_EQ(with.at(x, py), without.at(x, py)) << x << "," << y;
        }
}

TEST(Raster, CharactersOutsideTheCodePageShowAQuestionMark) {
    win::Frame a, b;
    win::drawCell(a, testFont(), 0, 0, {U'\u4E00', 0xFFFFFF, 0}, false);
    win::drawCell(b, testFont(), 0, 0, {U'?', 0xFFFFFF, 0}, false);
    EXPECT_TRUE(a.pixels == b.pixels);
}

TEST(Raster, CellRectanglesUnite) {
    // An empty rectangle adds nothing on either side; taking plain minimums would stretch the
    // result to row 0, column 0.
    EXPECT_EQ(win::unite({}, {1, 2, 3, 4}), (win::CellRect{1, 2, 3, 4}));
    EXPECT_EQ(win::unite({1, 2, 3, 4}, {}), (win::CellRect{1, 2, 3, 4}));
    // The smaller top and left and the larger bottom and right win: 0 of 1 and 0, 2 of 2 and 5, 3
    // of 3 and 2, 9 of 4 and 9.
    EXPECT_EQ(win::unite({1, 2, 3, 4}, {0, 5, 2, 9}), (win::CellRect{0, 2, 3, 9}));
}

}  // namespace
