// The CGA colours and their stand-ins on terminals without direct colour.
#include "terminal/colors.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using con::ColorMode;

// Maps each CGA colour to a 256-colour palette entry and back again. The round trip has to return
// the colour it started from, so no two colours can share an entry.
TEST(Colors, PaletteStandInsAreNearestToTheirColorAndDistinct) {
    std::set<int> used;
    for (int c = 0; c < 16; ++c) {
        const int index = con::nearestPaletteIndex(c);
        EXPECT_GE(index, 16) << c;  // the themable entries 0-15 are never used
        // The entry's RGB need not equal the CGA colour, but no other CGA colour may lie nearer to
        // it.
        EXPECT_EQ(con::nearestCga(con::paletteRgb(index)), c) << "colour " << c << " entry " << index;
        used.insert(index);
    }
    EXPECT_EQ(used.size(), 16u);
    EXPECT_EQ(con::nearestPaletteIndex(0), 16);
    EXPECT_EQ(con::nearestPaletteIndex(15), 231);
    // Entry 248 is on the grey ramp, which starts at 8 in steps of 10 from entry 232: 8 + 10 * 16
    // = 168.
    EXPECT_EQ(con::paletteRgb(248), (con::Rgb{168, 168, 168}));
}

TEST(Colors, SgrForEachMode) {
    struct Case {
        ColorMode mode;
        int color;
        const char* fg;
        const char* bg;
    };
    // CGA keeps blue in bit 0 and red in bit 2, while ANSI has them the other way round. So CGA 1
    // becomes ANSI 4 (34), and 12, bright red, becomes 91.
    const Case cases[] = {
        {ColorMode::Direct, 6, "38;2;170;85;0", "48;2;170;85;0"},
        {ColorMode::Direct, 9, "38;2;85;85;255", "48;2;85;85;255"},
        {ColorMode::Palette256, 1, "38;5;19", "48;5;19"},
        {ColorMode::Ansi16, 1, "34", "44"},
        {ColorMode::Ansi16, 6, "33", "43"},
        {ColorMode::Ansi16, 12, "91", "101"},
        {ColorMode::Ansi8, 4, "22;31", "41"},
        {ColorMode::Ansi8, 14, "1;33", "43"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(con::sgrForeground(c.mode, c.color), c.fg) << c.color;
        // With Ansi8 the background carries the hue alone: 14 gives 43, its brightness bit
        // dropped.
        EXPECT_EQ(con::sgrBackground(c.mode, c.color), c.bg) << c.color;
    }
}

// The third argument is the colour already in effect. Without it, as in the table above, both
// brightness and hue are sent.
TEST(Colors, AnsiEightSendsOnlyWhatChanges) {
    EXPECT_EQ(con::sgrForeground(ColorMode::Ansi8, 12, 4), "1");      // same hue, brighter
    EXPECT_EQ(con::sgrForeground(ColorMode::Ansi8, 2, 4), "32");      // same brightness
    EXPECT_EQ(con::sgrForeground(ColorMode::Ansi8, 7, 9), "22;37");   // both
    EXPECT_EQ(con::sgrForeground(ColorMode::Ansi8, 4, 12), "22;31");  // darker: the hue again
}

TEST(Colors, ModeFollowsColortermThenTheColorCount) {
    EXPECT_EQ(con::chooseColorMode("truecolor", 8), ColorMode::Direct);
    EXPECT_EQ(con::chooseColorMode("24bit", 256), ColorMode::Direct);
    EXPECT_EQ(con::chooseColorMode("", 256), ColorMode::Palette256);
    // A COLORTERM value other than the two above does not select Direct, and 88 colours fall short
    // of the 256 needed for Palette256.
    EXPECT_EQ(con::chooseColorMode("rxvt", 88), ColorMode::Ansi16);
    EXPECT_EQ(con::chooseColorMode("", 16), ColorMode::Ansi16);
    EXPECT_EQ(con::chooseColorMode("", 8), ColorMode::Ansi8);
    EXPECT_EQ(con::chooseColorMode("", -1), ColorMode::Ansi8);
    // The entry's RGB or Tc flag, or a terminal known for it, is as good as COLORTERM.
    EXPECT_EQ(con::chooseColorMode("", 256, true), ColorMode::Direct);
    // The flag outranks even a count of 8.
    EXPECT_EQ(con::chooseColorMode("", 8, true), ColorMode::Direct);
}

TEST(Colors, TerminalsKnownForDirectColorByTheTypeTheySet) {
    struct Case {
        const char* term;
        bool direct;
    };
    // A name ending in 256color promises the palette, not direct colour.
    const Case cases[] = {
        {"xterm-kitty", true},      {"kitty", true},   {"ghostty", true},       {"foot", true},
        {"foot-direct", true},      {"wezterm", true}, {"xterm-ghostty", true}, {"xterm-256color", false},
        {"screen-256color", false}, {"linux", false},  {"vt220", false},        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(con::knownDirectColorTerminal(c.term), c.direct) << c.term;
}

}  // namespace
