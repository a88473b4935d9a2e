// The VGA text font: a PSF console font (version 1 or 2) parsed from its bytes,
// and from it the 8 x 16 glyph of every code page 437 character, found through
// the font's Unicode table. Pure: reading and inflating a file is the caller's.
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace px {

inline constexpr int GLYPH_WIDTH = 8;
inline constexpr int GLYPH_HEIGHT = 16;

struct FontError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// One glyph: 16 rows, the leftmost pixel in the top bit.
using Glyph = std::array<std::uint8_t, GLYPH_HEIGHT>;

// A PSF font as its bytes describe it.
struct PsfFont {
    int width = 0, height = 0;
    std::vector<std::vector<std::uint8_t>> glyphs;  // height rows of (width + 7) / 8 bytes each
    std::unordered_map<char32_t, int> unicode;      // a character's glyph (single characters only)
};

// Parses PSF1 or PSF2 bytes (not compressed). Throws FontError.
PsfFont parsePsf(std::string_view bytes);

// The glyphs of the 256 code page 437 characters.
class CodePageFont {
public:
    // Throws FontError unless the font is 8 x 16 with a Unicode table that has a
    // glyph for every code page character; the message names those it lacks.
    explicit CodePageFont(const PsfFont& font);

    const Glyph& code(std::uint8_t c) const { return byCode_[c]; }

private:
    std::array<Glyph, 256> byCode_{};
};

// parsePsf and CodePageFont in one step.
CodePageFont codePageFont(std::string_view psfBytes);

}  // namespace px
