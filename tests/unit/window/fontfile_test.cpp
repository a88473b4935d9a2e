// The window's font file: the system's VGA font read and inflated, and the files
// that must be refused without reading or inflating them without bound.
#include "window/fontfile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/scratchdir.h"

namespace {

using px::FontError;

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

std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A scratch folder of font files, gone after the test.
struct Fonts : support::ScratchDir {
    std::string write(const std::string& name, const std::string& bytes) const {
        ScratchDir::write(name, bytes);
        return file(name);
    }
};

// The message for a font that cannot be used, or "" when it loads.
std::string refusal(const std::string& path) {
    try {
        win::loadFont(path);
        return "";
    } catch (const FontError& e) {
        return e.what();
    }
}

TEST(FontFile, TheVgaFontLoadsCompressedAndAsItsPlainBytes) {
    const std::string packed = fileBytes(win::DEFAULT_FONT);
    ASSERT_FALSE(packed.empty()) << win::DEFAULT_FONT;
    const std::string plain = win::gunzip(packed);
    EXPECT_GT(plain.size(), packed.size());
    EXPECT_EQ(win::gunzip(plain), plain);  // bytes that are not gzip are taken as they are
    Fonts fonts;
    const px::CodePageFont a = win::loadFont(win::DEFAULT_FONT);
    const px::CodePageFont b = win::loadFont(fonts.write("plain.psf", plain));
    for (int c = 0; c < 256; ++c)
        EXPECT_EQ(a.code(static_cast<std::uint8_t>(c)), b.code(static_cast<std::uint8_t>(c)));
}

// The system's VGA font, as the window loads it: all 256 characters, and the
// shapes the screens are made of.
TEST(FontFile, TheVgaFontHasEveryCodePageCharacterInItsShape) {
    const px::CodePageFont f = win::loadFont(win::DEFAULT_FONT);
    for (int y = 0; y < 16; ++y) {
        SCOPED_TRACE(y);
        EXPECT_EQ(f.code(219)[y], 0xFF);  // █ full block
        // ▀ and ▄ share the cell between them, the one above, the other below.
        EXPECT_EQ(f.code(223)[y] ^ f.code(220)[y], 0xFF);
        EXPECT_EQ(f.code(223)[y] | f.code(220)[y], 0xFF);
        EXPECT_EQ(f.code(221)[y], 0xF0);  // ▌ left half
        EXPECT_EQ(f.code(222)[y], 0x0F);  // ▐ right half
        EXPECT_EQ(f.code(' ')[y], 0x00);
        EXPECT_EQ(f.code(186)[y], f.code(186)[0]);  // ║ runs the cell's height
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
        for (int b = a + 1; b <= 'Z'; ++b)
            EXPECT_NE(f.code(static_cast<unsigned char>(a)), f.code(static_cast<unsigned char>(b)));
}

struct BadFile {
    const char* name;
    std::function<std::string(const Fonts&)> make;  // the path
    const char* said;
};

class FontFileRefused : public testing::TestWithParam<BadFile> {};

TEST_P(FontFileRefused, WithAMessageNamingTheFileAndThePackage) {
    Fonts fonts;
    const std::string path = GetParam().make(fonts);
    const std::string m = refusal(path);
    EXPECT_NE(m.find(GetParam().said), std::string::npos) << m;
    EXPECT_NE(m.find(path), std::string::npos) << m;
    EXPECT_NE(m.find("console-data"), std::string::npos) << m;
}

INSTANTIATE_TEST_SUITE_P(
    Files, FontFileRefused,
    testing::Values(
        BadFile{"Missing", [](const Fonts& f) { return f.file("none.psf.gz"); }, "No such file"},
        BadFile{"ADirectory", [](const Fonts& f) { return f.path(); }, "not a regular file"},
        BadFile{"DevZero", [](const Fonts&) { return std::string("/dev/zero"); }, "not a regular file"},
        BadFile{"AFifo",
                [](const Fonts& f) {
                    const std::string p = f.file("fifo");
                    mkfifo(p.c_str(), 0600);
                    return p;
                },
                "not a regular file"},
        BadFile{
            "TooLarge",
            [](const Fonts& f) { return f.write("large.psf", std::string(win::MAX_FONT_FILE + 1, '\x36')); },
            "too large"},
        // Zeros that deflate a thousandfold: inflating stops at the limit.
        BadFile{"GzipBomb",
                [](const Fonts& f) { return f.write("bomb.psf.gz", gzip(std::string(64u << 20, '\0'))); },
                "inflates to more"},
        BadFile{"GzipCutShort",
                [](const Fonts& f) {
                    const std::string s = fileBytes(win::DEFAULT_FONT);
                    return f.write("cut.psf.gz", s.substr(0, s.size() / 2));
                },
                "cut short"},
        BadFile{"GzipCorrupt",
                [](const Fonts& f) {
                    std::string s = fileBytes(win::DEFAULT_FONT);
                    for (std::size_t i = 20; i < 40; ++i) s[i] = static_cast<char>(s[i] ^ 0x55);
                    return f.write("corrupt.psf.gz", s);
                },
                "gzip"},
        BadFile{"NotAFont", [](const Fonts& f) { return f.write("text.psf", "BM not a font at all"); },
                "not a PSF console font"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
