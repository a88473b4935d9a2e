// PSF fonts: both versions and PSF1's modes, their Unicode tables, and the faults
// that make a font unusable.
#include "pixels/font.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "console/cp437.h"

namespace {

using px::FontError;

std::string le16(unsigned v) {
    return {static_cast<char>(v), static_cast<char>(v >> 8)};
}
std::string le32(std::uint32_t v) {
    return le16(v & 0xFFFF) + le16(v >> 16);
}

// Glyph g of a test font: every row is the glyph's number, except row 0 (0x80 | g).
std::string glyphBytes(int g, int height = 16) {
    std::string s(static_cast<std::size_t>(height), static_cast<char>(g));
    s[0] = static_cast<char>(0x80 | g);
    return s;
}

// PSF1 mode bits: 512 glyphs, a Unicode table, a table with sequences.
constexpr int PSF1_512 = 0x01, PSF1_TABLE = 0x02, PSF1_SEQUENCES = 0x04;

// A PSF1 font of 256 glyphs (512 with PSF1_512); table[g] the characters of glyph
// g, and for glyph 1 also a sequence (which must not count as a single
// character). The mode has PSF1_TABLE unless given.
std::string psf1(const std::vector<std::vector<char32_t>>& table, int height = 16, int mode = -1) {
    if (mode < 0) mode = table.empty() ? 0 : PSF1_TABLE;
    const int count = (mode & PSF1_512) ? 512 : 256;
    std::string s = "\x36\x04";
    s += static_cast<char>(mode);
    s += static_cast<char>(height);
    for (int g = 0; g < count; ++g) s += glyphBytes(g & 0xFF, height);
    if (!(mode & (PSF1_TABLE | PSF1_SEQUENCES))) return s;
    for (int g = 0; g < count; ++g) {
        if (g < static_cast<int>(table.size()))
            for (char32_t c : table[static_cast<std::size_t>(g)]) s += le16(static_cast<unsigned>(c));
        if (g == 1) s += le16(0xFFFE) + le16('Q') + le16(0x0301);
        s += le16(0xFFFF);
    }
    return s;
}

std::string psf2(const std::vector<std::vector<char32_t>>& table, int count = 256, int height = 16,
                 int width = 8) {
    const int size = (width + 7) / 8 * height;
    std::string s = "\x72\xb5\x4a\x86";
    s += le32(0) + le32(32) + le32(table.empty() ? 0 : 1) + le32(static_cast<std::uint32_t>(count)) +
         le32(static_cast<std::uint32_t>(size)) + le32(static_cast<std::uint32_t>(height)) +
         le32(static_cast<std::uint32_t>(width));
    for (int g = 0; g < count; ++g) s += glyphBytes(g, size);
    if (table.empty()) return s;
    for (int g = 0; g < count; ++g) {
        if (g < static_cast<int>(table.size()))
            for (char32_t c : table[static_cast<std::size_t>(g)]) s += con::utf8(c);
        if (g == 1) s += "\xfe" + con::utf8(U'Q') + con::utf8(U'\u0301');
        s += "\xff";
    }
    return s;
}

// The table of a font that has every code page character: code c's character on
// glyph c, and a few more characters on glyph 0.
std::vector<std::vector<char32_t>> codePageTable() {
    std::vector<std::vector<char32_t>> t(256);
    for (int c = 0; c < 256; ++c)
        t[static_cast<std::size_t>(c)].push_back(con::cp437ToUnicode(static_cast<unsigned char>(c)));
    t[0] = {U'\uFFFD'};
    return t;
}

struct Format {
    const char* name;
    std::function<std::string(const std::vector<std::vector<char32_t>>&)> make;
    std::size_t glyphs = 256;
};

class PsfFormats : public testing::TestWithParam<Format> {};

TEST_P(PsfFormats, GlyphsAndSingleCharactersOfTheUnicodeTableAreRead) {
    const px::PsfFont f = px::parsePsf((GetParam().make({{U'A'}, {U'B', U'\u0392'}, {}, {U'╬'}})));
    EXPECT_EQ(f.width, 8);
    EXPECT_EQ(f.height, 16);
    ASSERT_EQ(f.glyphs.size(), GetParam().glyphs);
    EXPECT_EQ(f.glyphs[3][0], 0x83);
    EXPECT_EQ(f.glyphs[3][15], 0x03);
    EXPECT_EQ(f.unicode.at(U'A'), 0);
    EXPECT_EQ(f.unicode.at(U'B'), 1);
    EXPECT_EQ(f.unicode.at(U'\u0392'), 1);
    EXPECT_EQ(f.unicode.at(U'╬'), 3);
    // Q is only part of a sequence (Q with an accent), not a character of its own.
    EXPECT_EQ(f.unicode.count(U'Q'), 0u);
    EXPECT_EQ(f.unicode.size(), 4u);
}

TEST_P(PsfFormats, AFontWithEveryCodePageCharacterGivesEachCodeItsGlyph) {
    const px::CodePageFont f(px::parsePsf((GetParam().make(codePageTable()))));
    for (int c = 1; c < 256; ++c) {
        // 255 is a blank: it shows the glyph of the space.
        const int glyph = c == 255 ? 32 : c;
        EXPECT_EQ(f.code(static_cast<unsigned char>(c))[0], 0x80 | glyph) << c;
    }
    EXPECT_EQ(f.code(0)[0], 0x80 | 32);  // nothing written shows blank
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, PsfFormats,
    testing::Values(Format{"Psf1", [](const auto& t) { return psf1(t); }},
                    Format{"Psf2", [](const auto& t) { return psf2(t); }},
                    // A table announced by the sequences bit alone is read all the same.
                    Format{"Psf1SequencesBitOnly", [](const auto& t) { return psf1(t, 16, PSF1_SEQUENCES); }},
                    // 512 glyphs: the table covers them all, the glyphs past 256 included.
                    Format{"Psf1With512Glyphs",
                           [](const auto& t) { return psf1(t, 16, PSF1_512 | PSF1_TABLE); }, 512}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Psf1, TheTableOfA512GlyphFontNamesGlyphsPastTheFirst256) {
    std::vector<std::vector<char32_t>> table(301);
    table[300] = {U'Ж'};
    table[2] = {U'B'};
    const px::PsfFont f = px::parsePsf(psf1(table, 16, PSF1_512 | PSF1_TABLE));
    EXPECT_EQ(f.unicode.at(U'Ж'), 300);
    EXPECT_EQ(f.unicode.at(U'B'), 2);
    EXPECT_EQ(f.glyphs[300][0], 0x80 | (300 & 0xFF));
}

struct Fault {
    const char* name;
    std::function<std::string()> bytes;
    const char* said;  // in the message
};

class FontFaults : public testing::TestWithParam<Fault> {};

TEST_P(FontFaults, AreRefusedWithTheirReason) {
    try {
        const px::CodePageFont f(px::parsePsf(GetParam().bytes()));
        FAIL() << "accepted";
    } catch (const FontError& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().said), std::string::npos) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, FontFaults,
    testing::Values(
        Fault{"NotAFont", [] { return std::string("BM not a font at all"); }, "not a PSF console font"},
        Fault{"GlyphsCutShort", [] { return psf2(codePageTable()).substr(0, 1000); }, "cut short"},
        Fault{"TableCutShort",
              [] {
                  const auto s = psf1(codePageTable());
                  return s.substr(0, s.size() - 10);
              },
              "Unicode table is cut short"},
        Fault{"EightByEight", [] { return psf1(codePageTable(), 8); }, "8 x 8, not 8 x 16"},
        Fault{"Wider", [] { return psf2(codePageTable(), 256, 16, 9); }, "9 x 16, not 8 x 16"},
        Fault{"NoUnicodeTable", [] { return psf2({}); }, "no Unicode table"},
        Fault{"LacksSomeCharacters",
              [] {
                  auto t = codePageTable();
                  t[1] = {U'x'};    // no ☺
                  t[178] = {U'y'};  // no ▓
                  return psf2(t);
              },
              "lacks 2 of the 256 code page 437 characters: ☺ (U+263A) ▓ (U+2593)"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
