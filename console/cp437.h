// Code page 437: the Unicode glyph of each of the 256 codes, and the way back.
#pragma once

#include <string>
#include <string_view>

namespace con {

// The glyph shown for a code (0 and 255 show as a blank).
char32_t cp437ToUnicode(unsigned char code);

// Code page 437 bytes for a UTF-8 text, so program texts can be written readably:
// cp437("╔═╗") is "\xC9\xCD\xBB". A character outside the code page becomes '?'.
std::string cp437(std::string_view utf8);

// The UTF-8 bytes of one Unicode character.
std::string utf8(char32_t c);

// UTF-8 for code page 437 bytes, as a terminal or a test shows them.
std::string cp437ToUtf8(std::string_view bytes);

// What a malformed UTF-8 sequence decodes to.
inline constexpr char32_t REPLACEMENT_CHARACTER = 0xFFFD;

// Decodes the UTF-8 character at text[i] (i < text.size()) and advances i past it.
// A malformed sequence gives REPLACEMENT_CHARACTER: a bad lead byte or a cut
// sequence consumes one byte; an overlong form, a surrogate or a value beyond
// U+10FFFF its whole length.
char32_t decodeUtf8(std::string_view text, std::size_t& i);

}  // namespace con
