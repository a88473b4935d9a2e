/*
 * Turns a console font into glyphs indexed by CP437 code, paints character cells with them, and
 * translates browser key names into the game's keys. parseFont must run first, since drawCell
 * looks up each character's 16 row bytes in the Font it returns. The key table stands apart from
 * both, and no state is kept between calls.
 */
#include "web/interim.h"

#include <cstring>
#include <stdexcept>
#include <unordered_map>

#include "console/cp437.h"
#include "console/palette.h"

namespace web::interim {

// Accepts both PSF layouts. Each stores the glyphs first and then a table of the Unicode
// characters each glyph draws; the table is turned round into a map from character to glyph,
// through which the 256 codes are looked up.
Font parseFont(std::string_view b) {
    // Little-endian: the highest byte is taken first and shifted up, so 20 00 00 00 in hex gives
    // 32.
    auto u32 = [&](std::size_t at) {
        std::uint32_t v = 0;
        for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<std::uint8_t>(b[at + i]);
        return v;
    };
    if (b.size() > 4 && static_cast<std::uint8_t>(b[0]) == 0x36 && static_cast<std::uint8_t>(b[1]) == 0x04) {
        const int count = (b[2] & 1) ? 512 : 256;
        // 256 glyphs need 4100 bytes, 512 need 8196. Past this test any glyph number below count
        // can be copied.
        if (b[3] != 16 || b.size() < 4 + count * 16u)
            throw std::runtime_error("The console font is damaged.");
        std::unordered_map<char32_t, int> unicode;
        std::size_t at = 4 + count * 16;
        for (int g = 0; g < count && (b[2] & 2) && at + 1 < b.size(); ++g) {
            bool seq = false;
            for (; at + 1 < b.size(); at += 2) {
                const unsigned u = static_cast<std::uint8_t>(b[at]) | static_cast<std::uint8_t>(b[at + 1])
                                                                          << 8;
                if (u == 0xffff) {
                    // The break skips the loop's own step, so the end mark is passed here, ready
                    // for the next glyph's list.
                    at += 2;
                    break;
                }
                // What follows this mark are sequences of several characters, which no single code
                // can look up, so they are passed over up to the end mark.
                if (u == 0xfffe) seq = true;
                // emplace keeps the first entry: when two glyphs claim a character, the
                // lower-numbered one wins.
                if (!seq) unicode.emplace(u, g);
            }
        }
        Font font;
        for (int code = 0; code < 256; ++code) {
            char32_t u = con::cp437ToUnicode(static_cast<unsigned char>(code));
            auto it = unicode.find(u);
            // A character the font lacks is shown as the blank, or as glyph 0 if there is no blank
            // either.
            int g = it != unicode.end() ? it->second : unicode.count(U' ') ? unicode[U' '] : 0;
            std::memcpy(font.glyphs[code].data(), b.data() + 4 + g * 16, 16);
        }
        return font;
    }
    // The size test comes first because u32 checks no bounds; 32 bytes cover all the header fields
    // read below.
    if (b.size() < 32 || u32(0) != 0x864ab572) throw std::runtime_error("The console font is damaged.");
    const std::uint32_t header = u32(8), flags = u32(12), count = u32(16), size = u32(20), height = u32(24);
    if (height != 16 || size != 16 || b.size() < header + count * size)
        throw std::runtime_error("The console font is damaged.");
    std::unordered_map<char32_t, int> unicode;
    std::size_t at = header + count * size;
    for (std::uint32_t g = 0; g < count && (flags & 1) && at < b.size(); ++g) {
        while (at < b.size() && static_cast<std::uint8_t>(b[at]) != 0xff) {
            std::uint8_t c = static_cast<std::uint8_t>(b[at]);
            if (c == 0xfe) {
                while (at < b.size() && static_cast<std::uint8_t>(b[at]) != 0xff) ++at;
                break;
            }
            char32_t u;
            // The lead byte gives the UTF-8 length and the mask strips its length bits. E2 96 88
            // has n = 3: 2, then 150, then 9608, which is U+2588.
            int n = c < 0x80 ? 1 : c < 0xe0 ? 2 : c < 0xf0 ? 3 : 4;
            u = n == 1 ? c : c & (0x3f >> (n - 1));
            for (int i = 1; i < n && at + i < b.size(); ++i)
                u = u << 6 | (static_cast<std::uint8_t>(b[at + i]) & 0x3f);
            unicode.emplace(u, static_cast<int>(g));
            at += n;
        }
        // Steps over the 0xff that ended this glyph's list, whichever way the loop was left.
        ++at;
    }
    Font font;
    for (int code = 0; code < 256; ++code) {
        char32_t u = con::cp437ToUnicode(static_cast<unsigned char>(code));
        auto it = unicode.find(u);
        int g = it != unicode.end() ? it->second : unicode.count(U' ') ? unicode[U' '] : 0;
        std::memcpy(font.glyphs[code].data(), b.data() + header + g * size, 16);
    }
    return font;
}

// Each glyph pixel is painted twice across, so an 8 x 16 glyph fills 16 x 16 pixels and the
// picture holds 40 columns by 25 rows. Row and col are not checked.
void drawCell(std::uint8_t* rgba, const Font& font, int row, int col, con::Cell cell, bool blinkOn,
              bool cursor) {
    // Attribute 0x9E gives foreground 14, background 1 and blinking; bit 7 means blink, which
    // leaves three bits for the background.
    const con::Rgb fg = con::cgaRgb(cell.attr & 15), bg = con::cgaRgb((cell.attr >> 4) & 7);
    const bool hidden = (cell.attr & 128) && !blinkOn;
    for (int y = 0; y < 16; ++y) {
        unsigned bits = hidden ? 0 : font.glyphs[cell.ch][y];
        // Set after the blink test, so the cursor's two bottom lines stay visible while the
        // character is hidden.
        if (cursor && y >= 14) bits = 0xff;
        std::uint8_t* p = rgba + ((row * 16 + y) * 640 + col * 16) * 4;
        for (int x = 0; x < 8; ++x) {
            const con::Rgb c = (bits & (0x80u >> x)) ? fg : bg;
            for (int k = 0; k < 2; ++k, p += 4) {
                p[0] = c.r;
                p[1] = c.g;
                p[2] = c.b;
                p[3] = 255;
            }
        }
    }
}

std::optional<con::Key> mapKey(std::string_view name, int modifiers) {
    const bool alt = modifiers & 4;
    if (name == "ArrowUp") return con::Key::scan(con::SCAN_UP);
    if (name == "ArrowDown") return con::Key::scan(con::SCAN_DOWN);
    if (name == "ArrowLeft") return con::Key::scan(con::SCAN_LEFT);
    if (name == "ArrowRight") return con::Key::scan(con::SCAN_RIGHT);
    if (name == "Escape") return con::Key::character(27);
    if (name == "Enter") return con::Key::character(13);
    if (name.size() >= 2 && name[0] == 'F') {
        int n = 0;
        // Anything but a digit makes n at least 99, so it fails the range test, as F11 and F12 do.
        for (char c : name.substr(1)) n = c >= '0' && c <= '9' ? n * 10 + (c - '0') : 99;
        if (n >= 1 && n <= 10) return con::Key::scan(static_cast<std::uint8_t>(con::SCAN_F1 + n - 1));
        return std::nullopt;
    }
    if (name.size() == 1) {
        const char c = name[0];
        // Alt with a digit stands in for a function key: Alt+1 is F1, Alt+9 is F9 and Alt+0 is
        // F10.
        if (alt && c >= '0' && c <= '9')
            return con::Key::scan(static_cast<std::uint8_t>(con::SCAN_F1 + (c == '0' ? 9 : c - '1')));
        return con::Key::character(static_cast<std::uint8_t>(c));
    }
    // Other named keys, and characters that take several UTF-8 bytes, give no key.
    return std::nullopt;
}

}  // namespace web::interim
