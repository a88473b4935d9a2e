// PSF fonts: both versions, compressed or not, their Unicode tables, the faults
// that make a font unusable, and the VGA font the window ships with.
#include <gtest/gtest.h>
#include <zlib.h>

#include <functional>
#include <string>
#include <vector>

#include "console/cp437.h"
#include "window/font.h"

namespace {

using win::FontError;

std::string le16(unsigned v) { return {static_cast<char>(v), static_cast<char>(v >> 8)}; }
std::string le32(std::uint32_t v) { return le16(v & 0xFFFF) + le16(v >> 16); }

// Glyph g of a test font: every row is the glyph's number, except row 0 (0x80 | g).
std::string glyphBytes(int g, int height = 16) {
    std::string s(static_cast<std::size_t>(height), static_cast<char>(g));
    s[0] = static_cast<char>(0x80 | g);
    return s;
}

// A PSF1 font of 256 glyphs; table[g] the characters of glyph g, and for glyph 1
// also a sequence (which must not count as a single character).
std::string psf1(const std::vector<std::vector<char32_t>>& table, int height = 16) {
    std::string s = "\x36\x04";
    s += static_cast<char>(table.empty() ? 0x00 : 0x02);
    s += static_cast<char>(height);
    for (int g = 0; g < 256; ++g) s += glyphBytes(g, height);
    if (table.empty()) return s;
    for (int g = 0; g < 256; ++g) {
        if (g < static_cast<int>(table.size()))
            for (char32_t c : table[static_cast<std::size_t>(g)]) s += le16(static_cast<unsigned>(c));
        if (g == 1) s += le16(0xFFFE) + le16('Q') + le16(0x0301);
        s += le16(0xFFFF);
    }
    return s;
}

std::string psf2(const std::vector<std::vector<char32_t>>& table, int count = 256, int height = 16, int width = 8) {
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

std::string gzip(const std::string& bytes) {
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    std::string out(compressBound(static_cast<uLong>(bytes.size())) + 64, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = static_cast<uInt>(bytes.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// The table of a font that has every code page character: code c's character on
// glyph c, and a few more characters on glyph 0.
std::vector<std::vector<char32_t>> codePageTable() {
    std::vector<std::vector<char32_t>> t(256);
    for (int c = 0; c < 256; ++c) t[static_cast<std::size_t>(c)].push_back(con::cp437ToUnicode(static_cast<unsigned char>(c)));
    t[0] = {U'\uFFFD'};
    return t;
}

struct Format {
    const char* name;
    std::function<std::string(const std::vector<std::vector<char32_t>>&)> make;
};

class PsfFormats : public testing::TestWithParam<Format> {};

TEST_P(PsfFormats, GlyphsAndSingleCharactersOfTheUnicodeTableAreRead) {
    const win::PsfFont f = win::parsePsf(win::gunzip(GetParam().make({{U'A'}, {U'B', U'\u0392'}, {}, {U'╬'}})));
    EXPECT_EQ(f.width, 8);
    EXPECT_EQ(f.height, 16);
    ASSERT_EQ(f.glyphs.size(), 256u);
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
    const win::CodePageFont f(win::parsePsf(win::gunzip(GetParam().make(codePageTable()))));
    for (int c = 1; c < 256; ++c) {
        // 255 is a blank: it shows the glyph of the space.
        const int glyph = c == 255 ? 32 : c;
        EXPECT_EQ(f.code(static_cast<unsigned char>(c))[0], 0x80 | glyph) << c;
    }
    EXPECT_EQ(f.glyph(U'▓')[0], 0x80 | 178);
    EXPECT_EQ(f.glyph(U'\0')[0], 0x80 | 32);     // nothing written shows blank
    EXPECT_EQ(f.glyph(U'\u4E00')[0], 0x80 | '?');  // outside the code page
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, PsfFormats,
    testing::Values(Format{"Psf1", [](const auto& t) { return psf1(t); }},
                    Format{"Psf2", [](const auto& t) { return psf2(t); }},
                    Format{"Psf1Gzip", [](const auto& t) { return gzip(psf1(t)); }},
                    Format{"Psf2Gzip", [](const auto& t) { return gzip(psf2(t)); }}),
    [](const auto& info) { return std::string(info.param.name); });

struct Fault {
    const char* name;
    std::function<std::string()> bytes;
    const char* said;  // in the message
};

class FontFaults : public testing::TestWithParam<Fault> {};

TEST_P(FontFaults, AreRefusedWithTheirReason) {
    try {
        const win::CodePageFont f(win::parsePsf(win::gunzip(GetParam().bytes())));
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
        Fault{"TableCutShort", [] { const auto s = psf1(codePageTable()); return s.substr(0, s.size() - 10); },
              "Unicode table is cut short"},
        Fault{"GzipCutShort", [] { const auto s = gzip(psf2(codePageTable())); return s.substr(0, s.size() / 2); },
              "cut short"},
        Fault{"GzipCorrupt", [] { auto s = gzip(psf2(codePageTable())); s[20] ^= 0x55; s[21] ^= 0x55; return s; },
              "gzip"},
        Fault{"EightByEight", [] { return psf1(codePageTable(), 8); }, "8 x 8, not 8 x 16"},
        Fault{"Wider", [] { return psf2(codePageTable(), 256, 16, 9); }, "9 x 16, not 8 x 16"},
        Fault{"NoUnicodeTable", [] { return psf2({}); }, "no Unicode table"},
        Fault{"LacksSomeCharacters", [] {
                  auto t = codePageTable();
                  t[1] = {U'x'};    // no ☺
                  t[178] = {U'y'};  // no ▓
                  return psf2(t);
              },
              "lacks 2 of the 256 code page 437 characters: ☺ (U+263A) ▓ (U+2593)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FontFile, AMissingFileNamesItselfAndThePackage) {
    try {
        win::loadFont("/nonexistent/font.psf.gz");
        FAIL() << "loaded";
    } catch (const FontError& e) {
        const std::string m = e.what();
        EXPECT_NE(m.find("/nonexistent/font.psf.gz"), std::string::npos) << m;
        EXPECT_NE(m.find("No such file"), std::string::npos) << m;
        EXPECT_NE(m.find("console-data"), std::string::npos) << m;
    }
}

// The system's VGA font, as the window loads it: all 256 characters, and the
// shapes the screens are made of.
TEST(FontFile, TheVgaFontHasEveryCodePageCharacterInItsShape) {
    const win::CodePageFont f = win::loadFont(win::DEFAULT_FONT);
    for (int y = 0; y < 16; ++y) {
        SCOPED_TRACE(y);
        EXPECT_EQ(f.code(219)[y], 0xFF);                   // █ full block
        // ▀ and ▄ share the cell between them, the one above, the other below.
        EXPECT_EQ(f.code(223)[y] ^ f.code(220)[y], 0xFF);
        EXPECT_EQ(f.code(223)[y] | f.code(220)[y], 0xFF);
        EXPECT_EQ(f.code(221)[y], 0xF0);                   // ▌ left half
        EXPECT_EQ(f.code(222)[y], 0x0F);                   // ▐ right half
        EXPECT_EQ(f.code(' ')[y], 0x00);
        EXPECT_EQ(f.code(186)[y], f.code(186)[0]);         // ║ runs the cell's height
    }
    EXPECT_EQ(f.code(223)[0], 0xFF);
    EXPECT_EQ(f.code(220)[15], 0xFF);
    // The double horizontal line runs the cell's width on two scan lines.
    int full = 0;
    for (int y = 0; y < 16; ++y) full += f.code(205)[y] == 0xFF;
    EXPECT_EQ(full, 2);
    // Every printable code has some ink, and no two of the letters look alike.
    for (int c = 1; c < 255; ++c) {
        if (c == ' ') continue;
        int ink = 0;
        for (int y = 0; y < 16; ++y) ink |= f.code(static_cast<unsigned char>(c))[y];
        EXPECT_NE(ink, 0) << "code " << c;
    }
    for (int a = 'A'; a <= 'Z'; ++a)
        for (int b = a + 1; b <= 'Z'; ++b) EXPECT_NE(f.code(static_cast<unsigned char>(a)), f.code(static_cast<unsigned char>(b)));
}

}  // namespace
