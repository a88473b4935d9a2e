// PSF console fonts: gunzip, the two PSF versions and their Unicode tables.
#include "window/font.h"

#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include "console/cp437.h"

namespace win {

namespace {

// The caller makes sure that four bytes are there. Each goes through unsigned char first, or one
// from 0x80 up could be sign-extended and spoil the higher bits. The bytes 72 b5 4a 86 give
// 0x864ab572.
std::uint32_t le32(std::string_view b, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

// Copies count glyphs of size bytes each. The length is checked once for all of them: 256 glyphs
// of 16 bytes after a 4-byte header need 4100 bytes.
void readGlyphs(std::string_view bytes, std::size_t offset, std::size_t count, std::size_t size, PsfFont& font) {
    if (offset + count * size > bytes.size()) throw FontError("the font file is cut short");
    font.glyphs.reserve(count);
    for (std::size_t g = 0; g < count; ++g) {
        const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data() + offset + g * size);
        font.glyphs.emplace_back(p, p + size);
    }
}

// PSF1: 2 magic bytes, mode, glyph size; 256 or 512 glyphs of 8 pixels' width;
// then, with a table, for each glyph 16-bit characters up to 0xFFFF, where 0xFFFE
// starts the character sequences (which are not single characters).
PsfFont parsePsf1(std::string_view b) {
    if (b.size() < 4) throw FontError("the font file is cut short");
    const unsigned mode = static_cast<unsigned char>(b[2]);
    PsfFont font;
    font.width = 8;
    font.height = static_cast<unsigned char>(b[3]);
    const std::size_t count = (mode & 0x01) ? 512 : 256;
    readGlyphs(b, 4, count, static_cast<std::size_t>(font.height), font);
    // Either bit announces a Unicode table. Without one the map stays empty, and CodePageFont
    // turns such a font down.
    if (!(mode & 0x06)) return font;
    // The table follows the last glyph directly: at 4100 for 256 glyphs of 16 bytes.
    std::size_t at = 4 + count * static_cast<std::size_t>(font.height);
    for (std::size_t g = 0; g < count; ++g) {
        bool sequences = false;
        for (;;) {
            if (at + 2 > b.size()) throw FontError("the font's Unicode table is cut short");
            const unsigned v = static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8;
            at += 2;
            if (v == 0xFFFF) break;
            // All further values of this glyph are skipped up to 0xFFFF. For single characters
            // try_emplace keeps the first glyph that claims one.
            if (v == 0xFFFE) sequences = true;
            else if (!sequences) font.unicode.try_emplace(static_cast<char32_t>(v), static_cast<int>(g));
        }
    }
    return font;
}

// One UTF-8 character from a PSF2 table; 0 when the bytes are not UTF-8.
char32_t nextUtf8(std::string_view b, std::size_t& at) {
    // The caller has checked that at least one byte is left. It is taken in any case, so a loop
    // over a damaged table still moves on.
    const unsigned lead = static_cast<unsigned char>(b[at++]);
    int more = 0;
    char32_t c = 0;
    if (lead < 0x80) return lead;
    if ((lead & 0xE0) == 0xC0) more = 1, c = lead & 0x1F;
    else if ((lead & 0xF0) == 0xE0) more = 2, c = lead & 0x0F;
    else if ((lead & 0xF8) == 0xF0) more = 3, c = lead & 0x07;
    else return 0;
    // A byte that does not continue the character stays unread, so an 0xFF or 0xFE in its place
    // still ends the glyph's entry or starts its sequences.
    for (; more > 0; --more) {
        if (at >= b.size() || (static_cast<unsigned char>(b[at]) & 0xC0) != 0x80) return 0;
        // Each further byte adds six bits: E2 96 88 goes from 2 to 0x96 to 0x2588.
        c = c << 6 | (static_cast<unsigned char>(b[at++]) & 0x3F);
    }
    return c;
}

// PSF2: a header of 32-bit little-endian fields (magic, version, header size,
// flags, glyph count, glyph size, height, width); the glyphs; then, with flag 1,
// for each glyph UTF-8 characters up to 0xFF, where 0xFE starts the sequences.
PsfFont parsePsf2(std::string_view b) {
    // The eight header fields of four bytes each must be there before le32 reads them.
    if (b.size() < 32) throw FontError("the font file is cut short");
    const std::uint32_t header = le32(b, 8), flags = le32(b, 12), count = le32(b, 16), size = le32(b, 20);
    PsfFont font;
    font.height = static_cast<int>(le32(b, 24));
    font.width = static_cast<int>(le32(b, 28));
    // A row takes whole bytes: 8 x 16 needs 1 * 16 = 16 bytes a glyph, a width of 9 would need 2 *
    // 16 = 32. A width or height too large for int turns negative and is refused too. The limits
    // keep all glyphs within 65536 * 512 bytes, 32 MiB.
    if (count > 65536 || font.width <= 0 || font.width > 64 || font.height <= 0 || font.height > 64 ||
        size != static_cast<std::uint32_t>((font.width + 7) / 8 * font.height) || header < 32)
        throw FontError("the font file's header is not valid");
    readGlyphs(b, header, count, size, font);
    if (!(flags & 1)) return font;
    // Counts from the header size the file gives, which may be more than the 32 bytes read here.
    std::size_t at = header + static_cast<std::size_t>(count) * size;
    for (std::uint32_t g = 0; g < count; ++g) {
        bool sequences = false;
        for (;;) {
            if (at >= b.size()) throw FontError("the font's Unicode table is cut short");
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
            const char32_t c = nextUtf8(b, at);
            // Zero stands for bytes that are not UTF-8, so it never enters the map.
            if (!sequences && c != 0) font.unicode.try_emplace(c, static_cast<int>(g));
        }
    }
    return font;
}

// At least four digits, as Unicode characters are usually written: 0x41 gives U+0041.
std::string hex(char32_t c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(c));
    return buf;
}

}  // namespace

// Bytes without the gzip mark come back unchanged, so a font may also be stored uncompressed.
std::string gunzip(std::string_view bytes) {
    if (bytes.size() < 2 || static_cast<unsigned char>(bytes[0]) != 0x1f ||
        static_cast<unsigned char>(bytes[1]) != 0x8b)
        return std::string(bytes);
    z_stream z{};
    // 15 is zlib's largest window; the added 16 makes it expect a gzip header and trailer.
    if (inflateInit2(&z, 15 + 16) != Z_OK) throw FontError("cannot start decompressing the font");
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = static_cast<uInt>(bytes.size());
    std::string out;
    char buf[16384];
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        z.next_out = reinterpret_cast<Bytef*>(buf);
        z.avail_out = sizeof buf;
        rc = inflate(&z, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) {
            inflateEnd(&z);
            throw FontError("the font file is not a valid gzip file");
        }
        // avail_out is the room left over, so the difference is what this round wrote.
        out.append(buf, sizeof buf - z.avail_out);
        // Input used up with room still left in buf means that the stream's end is missing. With
        // buf full there may be more output to come, so the loop goes on.
        if (rc == Z_OK && z.avail_in == 0 && z.avail_out != 0) {
            inflateEnd(&z);
            throw FontError("the font file is cut short");
        }
    }
    inflateEnd(&z);
    return out;
}

// Tells the versions apart by their first bytes, checking the length before each look.
PsfFont parsePsf(std::string_view bytes) {
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0x36 &&
        static_cast<unsigned char>(bytes[1]) == 0x04)
        return parsePsf1(bytes);
    if (bytes.size() >= 4 && le32(bytes, 0) == 0x864ab572u) return parsePsf2(bytes);
    throw FontError("not a PSF console font");
}

// Picks the 256 code page characters out of the font, so that drawing needs neither its glyph
// order nor its Unicode table. Fails unless every one of them is there.
CodePageFont::CodePageFont(const PsfFont& font) {
    if (font.width != GLYPH_WIDTH || font.height != GLYPH_HEIGHT)
        throw FontError("the font is " + std::to_string(font.width) + " x " + std::to_string(font.height) +
                        ", not 8 x 16");
    if (font.unicode.empty()) throw FontError("the font has no Unicode table");
    std::string missing;
    int missingCount = 0;
    // Where two codes share a character, the lower one is written last and wins. Names of missing
    // characters are put in front, so the message still lists them in rising order.
    for (int code = 255; code >= 0; --code) {
        const char32_t c = con::cp437ToUnicode(static_cast<unsigned char>(code));
        codes_[c] = static_cast<unsigned char>(code);  // downwards, so a blank ends up as 32
        const auto found = font.unicode.find(c);
        if (found == font.unicode.end()) {
            ++missingCount;
            missing = " " + con::utf8(c) + " (" + hex(c) + ")" + missing;
            continue;
        }
        // At a width of 8 a row is one byte, so the size check above makes this exactly 16 bytes.
        const auto& rows = font.glyphs[static_cast<std::size_t>(found->second)];
        std::copy(rows.begin(), rows.end(), byCode_[static_cast<std::size_t>(code)].begin());
    }
    if (missingCount > 0)
        throw FontError("the font lacks " + std::to_string(missingCount) + " of the 256 code page 437 characters:" +
                        missing);
}

// An empty cell (0) is drawn as a blank, and a character outside the code page as a question mark.
const Glyph& CodePageFont::glyph(char32_t c) const {
    if (c == 0) return byCode_[' '];
    const auto found = codes_.find(c);
    return found == codes_.end() ? byCode_['?'] : byCode_[found->second];
}

CodePageFont loadFont(const std::string& path) {
    const std::string advice = std::string(". The window needs the VGA font ") + DEFAULT_FONT +
                               " from the package " + FONT_PACKAGE + " (apt install " + FONT_PACKAGE + ").";
    // Read as binary, since the bytes are compressed data or bitmaps.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw FontError("cannot read the font " + path + ": " + std::strerror(errno) + advice);
    const std::string packed{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    try {
        // Each of the three steps reports trouble as a FontError without knowing the file; the
        // path and the advice are added below.
        return CodePageFont(parsePsf(gunzip(packed)));
    } catch (const FontError& e) {
        throw FontError("the font " + path + " cannot be used: " + e.what() + advice);
    }
}

}  // namespace win
