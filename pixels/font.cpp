// PSF console fonts: the two versions and their Unicode tables.
#include "pixels/font.h"

#include <cstdio>
#include <string>

#include "console/cp437.h"

namespace px {

namespace {

// Puts the value together byte by byte, so neither alignment nor the host's byte order matters.
// The casts to unsigned char keep bytes from 0x80 up from being sign-extended. The caller makes
// sure that four bytes exist at this place.
std::uint32_t le32(std::string_view b, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

void readGlyphs(std::string_view bytes, std::size_t offset, std::size_t count, std::size_t size,
                PsfFont& font) {
    // The offset is tested first because the subtraction would wrap if it lay past the end. PSF2
    // takes it from the file's header, so it can be any 32-bit value.
    if (offset > bytes.size() || count * size > bytes.size() - offset)
        throw FontError("the font file is cut short");
    font.glyphs.reserve(count);
    for (std::size_t g = 0; g < count; ++g) {
        const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data() + offset + g * size);
        font.glyphs.emplace_back(p, p + size);
    }
}

// PSF1: 2 magic bytes, mode, glyph size; 256 glyphs of 8 pixels' width, or 512
// with mode bit 0x01; then, with a table (mode bit 0x02 or 0x04), for each glyph
// 16-bit characters up to 0xFFFF, where 0xFFFE starts the character sequences
// (which are not single characters).
PsfFont parsePsf1(std::string_view b) {
    if (b.size() < 4) throw FontError("the font file is cut short");
    const unsigned mode = static_cast<unsigned char>(b[2]);
    PsfFont font;
    font.width = 8;
    font.height = static_cast<unsigned char>(b[3]);
    if (font.height == 0) throw FontError("the font file's header is not valid");
    const std::size_t count = (mode & 0x01) ? 512 : 256;
    readGlyphs(b, 4, count, static_cast<std::size_t>(font.height), font);
    // Without a table the character map stays empty, and CodePageFont refuses such a font.
    if (!(mode & 0x06)) return font;
    // The table follows the last glyph: with 256 glyphs of 16 bytes it starts at 4 + 4096 = 4100.
    std::size_t at = 4 + count * static_cast<std::size_t>(font.height);
    // Glyphs are read in order and try_emplace keeps the first entry, so a character listed under
    // two glyphs belongs to the lower one.
    for (std::size_t g = 0; g < count; ++g) {
        bool sequences = false;
        for (;;) {
            // Each glyph's list needs its own end mark, so a table that stops before the last one
            // is refused.
            if (at + 2 > b.size()) throw FontError("the font's Unicode table is cut short");
            const unsigned v = static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8;
            at += 2;
            if (v == 0xFFFF) break;
            if (v == 0xFFFE)
                sequences = true;
            else if (!sequences)
                font.unicode.try_emplace(static_cast<char32_t>(v), static_cast<int>(g));
        }
    }
    return font;
}

// PSF2: a header of 32-bit little-endian fields (magic, version, header size,
// flags, glyph count, glyph size, height, width); the glyphs; then, with flag 1,
// for each glyph UTF-8 characters up to 0xFF, where 0xFE starts the sequences.
PsfFont parsePsf2(std::string_view b) {
    // The eight fields take 32 bytes, so the le32 reads below stay inside the data.
    if (b.size() < 32) throw FontError("the font file is cut short");
    const std::uint32_t header = le32(b, 8), flags = le32(b, 12), count = le32(b, 16), size = le32(b, 20);
    const std::uint32_t height = le32(b, 24), width = le32(b, 28);
    // Each glyph row is padded to whole bytes: 8 x 16 needs 16 bytes, 9 x 16 needs 2 * 16 = 32.
    // The limits on count, width and height also keep the glyph data's total size small enough not
    // to overflow.
    if (count > 65536 || width == 0 || width > 64 || height == 0 || height > 64 ||
        size != (width + 7) / 8 * height || header < 32)
        throw FontError("the font file's header is not valid");
    PsfFont font;
    font.height = static_cast<int>(height);
    font.width = static_cast<int>(width);
    readGlyphs(b, header, count, size, font);
    if (!(flags & 1)) return font;
    // Glyphs start at the header size the file states, which may be more than 32, and the table
    // comes right after them.
    std::size_t at = header + static_cast<std::size_t>(count) * size;
    for (std::uint32_t g = 0; g < count; ++g) {
        bool sequences = false;
        for (;;) {
            if (at >= b.size()) throw FontError("the font's Unicode table is cut short");
            // The bytes 0xFE and 0xFF never occur in UTF-8, so they can be tested before anything
            // is decoded.
            const unsigned char v = static_cast<unsigned char>(b[at]);
            if (v == 0xFF) {
                ++at;
                break;
            }
            if (v == 0xFE) {
                ++at;
                sequences = true;
                continue;
            }
            // decodeUtf8 moves at forward, and the distance from here shows how many bytes it
            // took. Characters inside sequences are decoded too, just to get past them.
            const std::size_t from = at;
            const char32_t c = con::decodeUtf8(b, at);
            // A malformed sequence names no character (the real U+FFFD is three bytes).
            const bool malformed = c == con::REPLACEMENT_CHARACTER && at - from != 3;
            if (!sequences && !malformed) font.unicode.try_emplace(c, static_cast<int>(g));
        }
    }
    return font;
}

// Pads to at least four digits, so 0x41 becomes U+0041; even eight digits fit the buffer.
std::string hex(char32_t c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(c));
    return buf;
}

}  // namespace

PsfFont parsePsf(std::string_view bytes) {
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0x36 &&
        static_cast<unsigned char>(bytes[1]) == 0x04)
        return parsePsf1(bytes);
    // The magic is read as little-endian, so the file begins with the bytes 72 B5 4A 86.
    if (bytes.size() >= 4 && le32(bytes, 0) == 0x864ab572u) return parsePsf2(bytes);
    throw FontError("not a PSF console font");
}

// Picks one glyph for each of the 256 codes by way of its Unicode character. Missing characters
// are collected over the whole loop, so the one error at the end names them all.
CodePageFont::CodePageFont(const PsfFont& font) {
    if (font.width != GLYPH_WIDTH || font.height != GLYPH_HEIGHT)
        throw FontError("the font is " + std::to_string(font.width) + " x " + std::to_string(font.height) +
                        ", not 8 x 16");
    if (font.unicode.empty()) throw FontError("the font has no Unicode table");
    std::string missing;
    int missingCount = 0;
    for (int code = 0; code < 256; ++code) {
        const char32_t c = con::cp437ToUnicode(static_cast<unsigned char>(code));
        const auto found = font.unicode.find(c);
        if (found == font.unicode.end() || found->second < 0 ||
            static_cast<std::size_t>(found->second) >= font.glyphs.size()) {
            ++missingCount;
            missing += " " + con::utf8(c) + " (" + hex(c) + ")";
            continue;
        }
        const auto& rows = font.glyphs[static_cast<std::size_t>(found->second)];
        // An 8 x 16 glyph from either parser is 16 bytes, one for each row.
        std::copy(rows.begin(), rows.end(), byCode_[static_cast<std::size_t>(code)].begin());
    }
    if (missingCount > 0)
        throw FontError("the font lacks " + std::to_string(missingCount) +
                        " of the 256 code page 437 characters:" + missing);
}

CodePageFont codePageFont(std::string_view psfBytes) {
    return CodePageFont(parsePsf(psfBytes));
}

}  // namespace px
