// Reads arbitrary bytes as the window reads a font file's contents (inflated
// when they are gzip, at most to its limit) and as the page reads its embedded
// font: parsed as PSF, then as the code page's glyphs. Checks what a parsed font
// guarantees: glyphs of the size its header gives, a Unicode table that names
// only glyphs the font has, and a code page font only from an 8 x 16 font. Bytes
// that are no usable font must be refused with a FontError, nothing else.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "pixels/font.h"
#include "tests/fuzz/harness.h"
#include "window/fontfile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string plain;
    try {
        plain = win::gunzip(bytes);
    } catch (const px::FontError&) {
        return 0;
    }
    FUZZ_CHECK(plain.size() <= win::MAX_FONT_INFLATED,
               "inflated past the limit: " + std::to_string(plain.size()));

    px::PsfFont font;
    try {
        font = px::parsePsf(plain);
    } catch (const px::FontError&) {
        return 0;
    }
    FUZZ_CHECK(font.width > 0 && font.width <= 64 && font.height > 0 && font.height <= 255,
               "glyphs of " + std::to_string(font.width) + " x " + std::to_string(font.height));
    const std::size_t glyphSize = static_cast<std::size_t>((font.width + 7) / 8 * font.height);
    FUZZ_CHECK(font.glyphs.size() * glyphSize <= plain.size(), "more glyph bytes than the input has");
    for (const auto& glyph : font.glyphs) FUZZ_CHECK(glyph.size() == glyphSize, "a glyph of the wrong size");
    for (const auto& [c, g] : font.unicode)
        FUZZ_CHECK(
            g >= 0 && static_cast<std::size_t>(g) < font.glyphs.size(),
            "the table names glyph " + std::to_string(g) + " of " + std::to_string(font.glyphs.size()));

    try {
        const px::CodePageFont codePage(font);
        FUZZ_CHECK(
            font.width == px::GLYPH_WIDTH && font.height == px::GLYPH_HEIGHT,
            "a code page font from " + std::to_string(font.width) + " x " + std::to_string(font.height));
    } catch (const px::FontError&) {
    }
    return 0;
}
