// Code page 437 glyphs and the conversion between UTF-8 and code page 437 bytes.
#include "console/cp437.h"

#include <array>
#include <unordered_map>

namespace con {

namespace {

// The glyph of every code. 0 and 255 (a non-breaking space) show as a blank.
// clang-format off
constexpr std::array<char32_t, 256> GLYPHS = {
    // 0x00
    U' ', U'☺', U'☻', U'♥', U'♦', U'♣', U'♠', U'•', U'◘', U'○', U'◙', U'♂', U'♀', U'♪', U'♫', U'☼',
    // 0x10
    U'►', U'◄', U'↕', U'‼', U'¶', U'§', U'▬', U'↨', U'↑', U'↓', U'→', U'←', U'∟', U'↔', U'▲', U'▼',
    // 0x20
    U' ', U'!', U'"', U'#', U'$', U'%', U'&', U'\'', U'(', U')', U'*', U'+', U',', U'-', U'.', U'/',
    // 0x30
    U'0', U'1', U'2', U'3', U'4', U'5', U'6', U'7', U'8', U'9', U':', U';', U'<', U'=', U'>', U'?',
    // 0x40
    U'@', U'A', U'B', U'C', U'D', U'E', U'F', U'G', U'H', U'I', U'J', U'K', U'L', U'M', U'N', U'O',
    // 0x50
    U'P', U'Q', U'R', U'S', U'T', U'U', U'V', U'W', U'X', U'Y', U'Z', U'[', U'\\', U']', U'^', U'_',
    // 0x60
    U'`', U'a', U'b', U'c', U'd', U'e', U'f', U'g', U'h', U'i', U'j', U'k', U'l', U'm', U'n', U'o',
    // 0x70
    U'p', U'q', U'r', U's', U't', U'u', U'v', U'w', U'x', U'y', U'z', U'{', U'|', U'}', U'~', U'⌂',
    // 0x80
    U'Ç', U'ü', U'é', U'â', U'ä', U'à', U'å', U'ç', U'ê', U'ë', U'è', U'ï', U'î', U'ì', U'Ä', U'Å',
    // 0x90
    U'É', U'æ', U'Æ', U'ô', U'ö', U'ò', U'û', U'ù', U'ÿ', U'Ö', U'Ü', U'¢', U'£', U'¥', U'₧', U'ƒ',
    // 0xA0
    U'á', U'í', U'ó', U'ú', U'ñ', U'Ñ', U'ª', U'º', U'¿', U'⌐', U'¬', U'½', U'¼', U'¡', U'«', U'»',
    // 0xB0
    U'░', U'▒', U'▓', U'│', U'┤', U'╡', U'╢', U'╖', U'╕', U'╣', U'║', U'╗', U'╝', U'╜', U'╛', U'┐',
    // 0xC0
    U'└', U'┴', U'┬', U'├', U'─', U'┼', U'╞', U'╟', U'╚', U'╔', U'╩', U'╦', U'╠', U'═', U'╬', U'╧',
    // 0xD0
    U'╨', U'╤', U'╥', U'╙', U'╘', U'╒', U'╓', U'╫', U'╪', U'┘', U'┌', U'█', U'▄', U'▌', U'▐', U'▀',
    // 0xE0
    U'α', U'ß', U'Γ', U'π', U'Σ', U'σ', U'µ', U'τ', U'Φ', U'Θ', U'Ω', U'δ', U'∞', U'φ', U'ε', U'∩',
    // 0xF0
    U'≡', U'±', U'≥', U'≤', U'⌠', U'⌡', U'÷', U'≈', U'°', U'∙', U'·', U'√', U'ⁿ', U'²', U'■', U' ',
};
// clang-format on

const std::unordered_map<char32_t, unsigned char>& reverseTable() {
    // Built on the first call and shared by later ones. Order matters below: emplace leaves an
    // entry that is already there alone, while t[...] = replaces it, so the assignments settle
    // which code wins.
    static const std::unordered_map<char32_t, unsigned char> table = [] {
        std::unordered_map<char32_t, unsigned char> t;
        for (int c = 1; c < 255; ++c)
            t.emplace(GLYPHS[static_cast<std::size_t>(c)], static_cast<unsigned char>(c));
        // The blank is 32 (not 0 or 255, which only show as blanks).
        t[U' '] = 32;
        // GLYPHS[255] is a plain space, so without this line U+00A0 would find no entry and come
        // out as '?'.
        t[U'\u00A0'] = 255;  // the non-breaking space
        // Control characters and DEL stand for their own codes.
        for (char32_t c = 0; c < 32; ++c) t[c] = static_cast<unsigned char>(c);
        // Code 127 is now reached both from DEL and from its glyph U'⌂', just as code 1 is from
        // U+0001 and from U'☺'.
        t[U'\x7F'] = 127;
        // Other Unicode characters commonly used for the same glyphs.
        t.emplace(U'β', 0xE1);       // beta for sharp s
        t.emplace(U'μ', 0xE6);       // Greek mu for micro sign
        t.emplace(U'\u2126', 0xEA);  // ohm sign
        t.emplace(U'ϕ', 0xED);       // phi symbol
        t.emplace(U'∈', 0xEE);       // element of
        t.emplace(U'▶', 0x10);
        t.emplace(U'◀', 0x11);
        return t;
    }();
    return table;
}

// The size of c picks one to four bytes; the lead byte carries the top bits and each further byte
// six more. U+2554 (╔) gives 0xE0 | 2, 0x80 | 0x15, 0x80 | 0x14, which is E2 95 94.
std::string encodeUtf8(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

}  // namespace

char32_t decodeUtf8(std::string_view text, std::size_t& i) {
    constexpr char32_t BAD = REPLACEMENT_CHARACTER;
    // Moving past the lead byte before any check means even a malformed sequence makes progress,
    // which the loop in cp437 needs to end.
    auto b0 = static_cast<unsigned char>(text[i++]);
    if (b0 < 0x80) return b0;
    int extra;
    char32_t c;
    // The smallest value that needs this many bytes. C0 80 decodes to 0, below 0x80, and is
    // refused as overlong.
    char32_t min;
    if ((b0 & 0xE0) == 0xC0) {
        extra = 1, c = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2, c = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3, c = b0 & 0x07, min = 0x10000;
    } else {
        // A continuation byte with no lead (80 to BF), or F8 and above.
        return BAD;
    }
    if (i + static_cast<std::size_t>(extra) > text.size()) return BAD;
    for (int k = 0; k < extra; ++k) {
        // Reads ahead without moving i, so the byte that breaks a sequence is decoded by the next
        // call: E2 41 gives BAD and then 'A'.
        auto b = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
        if ((b & 0xC0) != 0x80) return BAD;
        // For E2 95 94, c goes from 2 to 0x95 to 0x2554.
        c = (c << 6) | (b & 0x3F);
    }
    // Must come before the value check, so that a well-formed sequence with a forbidden value is
    // skipped whole, not byte by byte.
    i += static_cast<std::size_t>(extra);
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return BAD;
    return c;
}

char32_t cp437ToUnicode(unsigned char code) {
    return GLYPHS[code];
}

// Each decoded character becomes exactly one byte. REPLACEMENT_CHARACTER has no table entry, so
// malformed input also ends as '?'.
std::string cp437(std::string_view utf8) {
    const auto& table = reverseTable();
    std::string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        char32_t c = decodeUtf8(utf8, i);
        auto it = table.find(c);
        out += it == table.end() ? '?' : static_cast<char>(it->second);
    }
    return out;
}

// Control codes come out as their glyphs: 10 gives ◙, not a line break. Codes 0 and 255 both give
// a plain space, which cp437 turns back into 32.
std::string cp437ToUtf8(std::string_view bytes) {
    std::string out;
    // Every entry of GLYPHS is below 0x10000, so three bytes per code is the most needed.
    out.reserve(bytes.size() * 3);
    // Where char is signed, a byte such as 0xC9 is negative and would index far outside the table
    // without the cast.
    for (char b : bytes) out += encodeUtf8(GLYPHS[static_cast<unsigned char>(b)]);
    return out;
}

std::string utf8(char32_t c) {
    return encodeUtf8(c);
}

}  // namespace con
