// The aids as the console shows them: each colour's symbol, its ink, the legible
// colour pairs against the 4.5:1 rule (computed here from the tests' own copy of
// the CGA palette), and a frame with squares and texts through both aids.
#include "console/aids.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "console/console.h"
#include "tests/support/expectedpalette.h"
#include "tests/support/fake_platform.h"

namespace con {
namespace {

// WCAG 2 relative luminance and contrast, from the expected palette's RGB.
double luminance(int color) {
    const std::uint32_t rgb = expected::CGA_RGB[static_cast<std::size_t>(color & 15)];
    const auto lin = [](std::uint32_t v) {
        const double c = static_cast<double>(v & 0xFF) / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(rgb >> 16) + 0.7152 * lin(rgb >> 8) + 0.0722 * lin(rgb);
}
double contrast(int a, int b) {
    const double x = luminance(a) + 0.05, y = luminance(b) + 0.05;
    return x > y ? x / y : y / x;
}

TEST(Symbols, FifteenDistinctSymbolsThatEveryFontShowsAsText) {
    std::set<int> seen;
    for (int color = 1; color <= 15; ++color) {
        const int ch = SYMBOLS[static_cast<std::size_t>(color)];
        EXPECT_TRUE(seen.insert(ch).second) << "colour " << color << " shares its symbol";
        // Printable ASCII, or the code page's shades, half blocks and small square:
        // never a code 1-31, whose glyphs (faces, suits, notes) terminals draw as emoji.
        const bool ascii = ch > 32 && ch < 127;
        const bool shape = ch == 0xB0 || ch == 0xDC || ch == 0xDD || ch == 0xDE || ch == 0xDF || ch == 0xFE;
        EXPECT_TRUE(ascii || shape) << "colour " << color << ": code " << ch;
        // Not one of the frame's characters, nor the full block of a square.
        EXPECT_FALSE(ch == 0xDB || (ch >= 0xB3 && ch <= 0xDA)) << "colour " << color;
    }
}

TEST(Symbols, InkIsWhicheverOfBlackAndWhiteStandsOutMore) {
    for (int color = 1; color <= 15; ++color) {
        const Cell cell = symbolCell(color);
        const int ink = cell.attr & 15;
        const int other = ink == 0 ? 15 : 0;
        EXPECT_TRUE(ink == 0 || ink == 15) << color;
        EXPECT_GE(contrast(ink, color), contrast(other, color)) << "colour " << color;
        EXPECT_EQ(cell.background(), color) << "the square's colour is the symbol's background";
        EXPECT_EQ(cell.attr & 0x80, 0);
        EXPECT_NEAR(contrastRatio(ink, color), contrast(ink, color), 1e-9);
    }
}

TEST(Legible, EveryPairReachesTheRuleAndOnlyThoseThatFallShortChange) {
    for (int fg = 0; fg < 16; ++fg)
        for (int bg = 0; bg < 8; ++bg) {
            const ColorPair got = legiblePair({fg, bg});
            EXPECT_GE(contrast(got.fg, got.bg), 4.5) << fg << " on " << bg;
            if (contrast(fg, bg) >= 4.5) {
                EXPECT_EQ(got, (ColorPair{fg, bg})) << fg << " on " << bg;
            }
            EXPECT_LT(got.bg, 8);
        }
}

// The texts the issue measured, and where the nearest legible pair takes them.
TEST(Legible, TheShortfallsOfThePagesTakeTheirNearestPair) {
    const struct {
        ColorPair faithful;
        double contrast;
        ColorPair legible;
    } cases[] = {
        {{1, 0}, 1.58, {3, 0}},   // the legends' dark blue on black
        {{4, 1}, 1.71, {12, 0}},  // CONGRATULATIONS, red on blue
        {{4, 2}, 2.49, {0, 2}},   // YOU HOLD TWO RECORDS, red on green
        {{1, 6}, 2.54, {1, 7}},   // TIMER
        {{4, 0}, 2.71, {12, 0}},  // F10 = RESET, the move count
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(contrast(c.faithful.fg, c.faithful.bg), c.contrast, 0.005);
        EXPECT_EQ(legiblePair(c.faithful), c.legible) << c.faithful.fg << " on " << c.faithful.bg;
    }
}

struct AidsFrame : ::testing::Test {
    fake::FakePlatform fp;
    Console console{fp.platform()};

    AidsFrame() {
        console.setTextMode40();
        console.setColors(7, 0);
        console.clearPage();
        // A square of every colour on row 5 (colour 0 at column 1), marked; a text
        // in dark blue on row 7; blocks in dark blue on row 9.
        for (int c = 0; c < 16; ++c) {
            console.setCursor(5, c + 1);
            console.setColors(c, 0);
            console.printText("\xDB");
            console.markSquare(5, c + 1);
        }
        console.setColors(1, 0);
        console.setCursor(7, 1);
        console.printText("F1 = HELP");
        console.setCursor(9, 1);
        console.printText("\xDB\xDB\xDB");
        console.refreshDisplay();
    }
    void set(Settings s) {
        console.changeSettings(s);
        console.refreshDisplay();
    }
    const Frame& shown() const { return fp.display.last; }
};

TEST_F(AidsFrame, OffShowsThePageAsItIs) {
    for (int c = 0; c < 16; ++c) EXPECT_EQ(shown().at(5, c + 1), (Cell{0xDB, static_cast<std::uint8_t>(c)}));
    EXPECT_EQ(shown().at(7, 1), (Cell{'F', 1}));
}

TEST_F(AidsFrame, SymbolsOnTheMarkedSquaresOnlyAndThePageUnchanged) {
    set({.symbols = true});
    EXPECT_EQ(shown().at(5, 1), (Cell{0xDB, 0})) << "colour 0, the hole, keeps its look";
    for (int c = 1; c < 16; ++c) EXPECT_EQ(shown().at(5, c + 1), symbolCell(c)) << c;
    EXPECT_EQ(shown().at(9, 1), (Cell{0xDB, 1})) << "unmarked blocks stay";
    EXPECT_EQ(shown().at(7, 1), (Cell{'F', 1})) << "texts stay without the legible setting";
    for (int c = 0; c < 16; ++c) EXPECT_EQ(console.attrAt(5, c + 1), c) << "what the program reads back";
    set({});
    EXPECT_EQ(shown().at(5, 3), (Cell{0xDB, 2}));
}

TEST_F(AidsFrame, LegibleRecoloursTextsOnlyAndTheSymbolsStay) {
    set({.symbols = true, .legible = true});
    for (int col = 1; col <= 9; ++col) EXPECT_EQ(shown().at(7, col).attr, 3) << "text cell " << col;
    EXPECT_EQ(shown().at(9, 1), (Cell{0xDB, 1})) << "blocks keep their colours";
    EXPECT_EQ(shown().at(5, 2), symbolCell(1));
    EXPECT_EQ(console.attrAt(7, 1), 1);
}

TEST_F(AidsFrame, ABlinkingSquareShowsItsSymbolAndBlackByTurns) {
    console.setCursor(5, 3);
    console.setColors(2 + 16, 0);
    console.printText("\xDB");
    set({.symbols = true});
    bool sawSymbol = false, sawBlack = false;
    for (int n = 0; n < 4; ++n) {
        fp.clock.advanceBy(BLINK_PHASE_MICROS);
        console.refreshDisplay();
        const Cell c = shown().at(5, 3);
        sawSymbol |= c == symbolCell(2);
        sawBlack |= c == Cell{32, 0};
        EXPECT_TRUE(c == symbolCell(2) || c == (Cell{32, 0})) << int(c.ch) << " " << int(c.attr);
    }
    EXPECT_TRUE(sawSymbol && sawBlack);
}

TEST_F(AidsFrame, AClearTakesTheMarksAway) {
    set({.symbols = true});
    console.setColors(7, 0);
    console.clearPage();
    console.setCursor(5, 1);
    console.setColors(4, 0);
    console.printText("\xDB\xDB\xDB");
    console.refreshDisplay();
    EXPECT_EQ(shown().at(5, 2), (Cell{0xDB, 4}));
}

TEST(Mute, EveryToneKeepsItsTimeSilent) {
    fake::FakePlatform loud, quiet;
    Console a(loud.platform()), b(quiet.platform());
    b.changeSettings({.mute = true});
    for (Console* c : {&a, &b}) {
        c->playTone(440, 9);
        c->beep();
        c->playTone(880, 3);
    }
    EXPECT_EQ(loud.audio.tones.size(), 3u);
    EXPECT_TRUE(quiet.audio.tones.empty());
    EXPECT_EQ(quiet.display.bells, 0);
    EXPECT_EQ(quiet.clock.now(), loud.clock.now()) << "the silent tones took as long";
}

}  // namespace
}  // namespace con
