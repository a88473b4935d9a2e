// Unit tests of the code page 437 tables.
#include "console/cp437.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using con::cp437;
using con::cp437ToUnicode;
using con::cp437ToUtf8;

// Checks the conversions between code page 437 bytes, Unicode and UTF-8 in both directions. Tables
// of known glyphs pin single codes, and a sweep over 1 to 254 shows that no two share a glyph,
// without which the round trip could not give each code back. This helper encodes UTF-8 on its
// own, so that cp437ToUtf8 is compared with cp437ToUnicode and not with itself. It writes one to
// three bytes, enough for code points below 0x10000: ╔ is U+2554 and becomes E2 95 94.
std::string utf8Of(char32_t c) {
    std::string s;
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else if (c < 0x800) {
        s += static_cast<char>(0xC0 | (c >> 6));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        s += static_cast<char>(0xE0 | (c >> 12));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
    return s;
}

TEST(Cp437, TheGamesBoxDrawingCharacters) {
    struct Case {
        const char* glyph;
        unsigned char code;
    };
    const Case cases[] = {
        {"╔", 0xC9}, {"═", 0xCD}, {"╦", 0xCB}, {"╗", 0xBB}, {"║", 0xBA}, {"╠", 0xCC}, {"╬", 0xCE},
        {"╣", 0xB9}, {"╚", 0xC8}, {"╩", 0xCA}, {"╝", 0xBC}, {"┌", 0xDA}, {"─", 0xC4}, {"┐", 0xBF},
        {"│", 0xB3}, {"└", 0xC0}, {"┘", 0xD9}, {"█", 0xDB}, {"▀", 0xDF}, {"▄", 0xDC}, {"■", 0xFE},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(cp437(k.glyph), std::string(1, static_cast<char>(k.code))) << k.glyph;
        // The code is printed as an int, since an unsigned char would come out as a raw character.
        EXPECT_EQ(cp437ToUtf8(std::string(1, static_cast<char>(k.code))), k.glyph) << int(k.code);
    }
    // Each of the 21 glyphs takes three bytes in UTF-8 and one in the code page, so this also
    // shows that the reader moves on by whole characters.
    const std::string all = "╔═╦╗║╠╬╣╚╩╝┌─┐│└┘█▀▄■";
    EXPECT_EQ(cp437ToUtf8(cp437(all)), all);
    EXPECT_EQ(cp437("╔═╗"), "\xC9\xCD\xBB");
}

TEST(Cp437, AsciiMapsToItself) {
    std::string ascii;
    // Stops at 126, because 127 has a glyph of its own, the ⌂ of the next table.
    for (int c = 32; c <= 126; ++c) ascii += static_cast<char>(c);
    EXPECT_EQ(cp437(ascii), ascii);
    EXPECT_EQ(cp437ToUtf8(ascii), ascii);
    for (int c = 32; c <= 126; ++c)
        EXPECT_EQ(cp437ToUnicode(static_cast<unsigned char>(c)), static_cast<char32_t>(c));
}

TEST(Cp437, KnownGlyphs) {
    struct Case {
        unsigned char code;
        char32_t glyph;
    };
    const Case cases[] = {
        {0, U' '},   {1, U'☺'},   {2, U'☻'},   {3, U'♥'},   {4, U'♦'},   {7, U'•'},   {10, U'◙'},
        {13, U'♪'},  {15, U'☼'},  {16, U'►'},  {17, U'◄'},  {20, U'¶'},  {21, U'§'},  {24, U'↑'},
        {27, U'←'},  {28, U'∟'},  {30, U'▲'},  {31, U'▼'},  {127, U'⌂'}, {128, U'Ç'}, {129, U'ü'},
        {154, U'Ü'}, {158, U'₧'}, {159, U'ƒ'}, {168, U'¿'}, {169, U'⌐'}, {176, U'░'}, {177, U'▒'},
        {178, U'▓'}, {219, U'█'}, {221, U'▌'}, {222, U'▐'}, {224, U'α'}, {225, U'ß'}, {227, U'π'},
        {230, U'µ'}, {234, U'Ω'}, {236, U'∞'}, {240, U'≡'}, {241, U'±'}, {243, U'≤'}, {244, U'⌠'},
        {248, U'°'}, {249, U'∙'}, {250, U'·'}, {251, U'√'}, {252, U'ⁿ'}, {253, U'²'}, {254, U'■'},
        {255, U' '},
    };
    for (const Case& k : cases) EXPECT_EQ(cp437ToUnicode(k.code), k.glyph) << int(k.code);
}

TEST(Cp437, Codes1To254HaveDistinctVisibleGlyphs) {
    std::set<char32_t> seen;
    for (int c = 1; c <= 254; ++c) {
        char32_t g = cp437ToUnicode(static_cast<unsigned char>(c));
        EXPECT_GE(g, U' ') << c;
        EXPECT_NE(g, U'\x7F') << c;
        // Code 32 is the only one in this range that may look blank.
        if (c != 32) {
            EXPECT_NE(g, U' ') << c;
        }
        // insert reports false for a glyph that an earlier code already had.
        EXPECT_TRUE(seen.insert(g).second) << c << " repeats a glyph";
    }
}

TEST(Cp437, AllCodesRoundTrip) {
    for (int c = 1; c <= 254; ++c) {
        std::string byte(1, static_cast<char>(c));
        std::string text = cp437ToUtf8(byte);
        EXPECT_EQ(text, utf8Of(cp437ToUnicode(static_cast<unsigned char>(c)))) << c;
        EXPECT_EQ(cp437(text), byte) << c;
    }
    // 0 and 255 show as blanks, which read back as 32.
    EXPECT_EQ(cp437ToUtf8(std::string("\0\xFF", 2)), "  ");
    EXPECT_EQ(cp437(cp437ToUtf8(std::string("\0\xFF", 2))), "  ");

    std::string all;
    for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
    // Every byte must come back as exactly one byte, or the positions compared below would no
    // longer match.
    std::string back = cp437(cp437ToUtf8(all));
    ASSERT_EQ(back.size(), 256u);
    for (int c = 0; c < 256; ++c) {
        int expected = (c == 0 || c == 255) ? 32 : c;
        EXPECT_EQ(static_cast<unsigned char>(back[static_cast<std::size_t>(c)]), expected) << c;
    }
}

TEST(Cp437, CharactersOutsideTheCodePageBecomeQuestionMarks) {
    // A character that cannot be mapped gives one mark however many bytes it has, four in the case
    // of 😀. The sequence cut short gives a mark for each of its two bytes, but the overlong pair
    // gives one for both.
    EXPECT_EQ(cp437("€"), "?");
    EXPECT_EQ(cp437("a€b"), "a?b");
    EXPECT_EQ(cp437("日本"), "??");
    EXPECT_EQ(cp437("😀"), "?");
    EXPECT_EQ(cp437("\xFF"), "?");       // not UTF-8
    EXPECT_EQ(cp437("\xE2\x95"), "??");  // cut short
    EXPECT_EQ(cp437("\xC0\xAF"), "?");   // overlong
    EXPECT_EQ(cp437("\x80x"), "?x");     // a stray continuation byte
}

TEST(Cp437, SpecialBlanksAndControlCodes) {
    EXPECT_EQ(cp437(" "), " ");
    // This does not hold in reverse: 255 is written out as a plain blank, which reads back as 32.
    EXPECT_EQ(cp437("\xC2\xA0"), "\xFF");  // the non-breaking space is 255
    EXPECT_EQ(cp437(std::string(1, '\0')), std::string(1, '\0'));
    // Control characters pass through unchanged on the way in, although cp437ToUnicode shows 10 as
    // ◙ and 13 as ♪. Line ends therefore survive.
    EXPECT_EQ(cp437("\r\n"), "\r\n");
    EXPECT_EQ(cp437("Ç"), "\x80");
    EXPECT_EQ(cp437(""), "");
    EXPECT_EQ(cp437ToUtf8(""), "");
}

TEST(Cp437, MixedText) {
    // The blank after BA ends the escape; a hex digit there would be taken as part of it.
    EXPECT_EQ(cp437("║ MOVES ║"), "\xBA MOVES \xBA");
    EXPECT_EQ(cp437ToUtf8("\xC9\xCD\xCD\xBB"), "╔══╗");
    EXPECT_EQ(cp437ToUtf8("\x01 \x02"), "☺ ☻");
}

}  // namespace
