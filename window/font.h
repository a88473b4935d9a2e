// The VGA text font: a PSF console font (version 1 or 2, gzip-compressed or not)
// read at run time, and from it the 8 x 16 glyph of every code page 437 character,
// found through the font's Unicode table.
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace win {

inline constexpr int GLYPH_WIDTH = 8;
inline constexpr int GLYPH_HEIGHT = 16;

// The font the window uses, and the package that ships it.
inline constexpr const char* DEFAULT_FONT = "/usr/share/consolefonts/default8x16.psf.gz";
inline constexpr const char* FONT_PACKAGE = "console-data";

struct FontError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// One glyph: 16 rows, the leftmost pixel in the top bit.
using Glyph = std::array<std::uint8_t, GLYPH_HEIGHT>;

// A PSF font as read from its file.
struct PsfFont {
    int width = 0, height = 0;
    std::vector<std::vector<std::uint8_t>> glyphs;   // height rows of (width + 7) / 8 bytes each
    std::unordered_map<char32_t, int> unicode;       // a character's glyph (single characters only)
};

// The bytes of a gzip stream; bytes that are not gzip are returned as they are.
std::string gunzip(std::string_view bytes);

// Parses PSF1 or PSF2 bytes (not compressed). Throws FontError.
PsfFont parsePsf(std::string_view bytes);

// The glyphs of the 256 code page 437 characters.
class CodePageFont {
public:
    // Throws FontError unless the font is 8 x 16 with a Unicode table that has a
    // glyph for every code page character; the message names those it lacks.
    explicit CodePageFont(const PsfFont& font);

    const Glyph& code(unsigned char c) const { return byCode_[c]; }
    // The glyph shown for a character on the screen: its code page glyph, a blank
    // for nothing, and the font's "?" for a character outside the code page.
    const Glyph& glyph(char32_t c) const;

private:
    std::array<Glyph, 256> byCode_{};
    std::unordered_map<char32_t, unsigned char> codes_;
};

// Reads and checks a font file. Throws FontError with a message for the player
// that names the file and the package it comes with.
CodePageFont loadFont(const std::string& path);

}  // namespace win
