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

}  // namespace con
