// The key table.
#include "pixels/keys.h"

#include <string>

#include "console/cp437.h"

namespace px {

namespace {

using con::Key;

struct Named {
    std::string_view name;
    Key key;
};

// clang-format off
const Named NAMED[] = {
    {"Enter", Key::character(13)},        {"Escape", Key::character(27)},
    {"Tab", Key::character(9)},           {"Backspace", Key::character(8)},
    {"ArrowUp", Key::scan(con::SCAN_UP)}, {"ArrowDown", Key::scan(con::SCAN_DOWN)},
    {"ArrowLeft", Key::scan(con::SCAN_LEFT)}, {"ArrowRight", Key::scan(con::SCAN_RIGHT)},
    {"Home", Key::scan(con::SCAN_HOME)},  {"End", Key::scan(con::SCAN_END)},
    {"PageUp", Key::scan(con::SCAN_PGUP)}, {"PageDown", Key::scan(con::SCAN_PGDN)},
    {"Insert", Key::scan(con::SCAN_INS)}, {"Delete", Key::scan(con::SCAN_DEL)},
    {"Clear", Key::scan(con::SCAN_KEYPAD5)}, {"F12", Key::scan(con::SCAN_F12)},
};
// clang-format on

KeyAction keys(std::vector<Key> k) {
    return {KeyAction::KEYS, std::move(k)};
}

// Counts on from the F1 scan code for n from 1 to 10, so F3 is SCAN_F1 + 2. F12 has its own table
// entry instead.
Key functionKey(int n) {
    return Key::scan(static_cast<std::uint8_t>(con::SCAN_F1 + n - 1));
}

// The code page 437 code of one UTF-8 character, or -1.
int codeOf(std::string_view utf8) {
    const std::string code = con::cp437(utf8);
    // A "?" result counts only for a typed "?"; from other text it is taken to mean a character
    // the code page lacks. A result that is not exactly one byte gives -1 too.
    if (code.size() != 1 || (code == "?" && utf8 != "?")) return -1;
    return static_cast<unsigned char>(code[0]);
}

}  // namespace

// The first rule that matches wins. The two modifier tests must precede the table, which compares
// the name alone and would turn Alt+Enter into 13 and Shift+Tab into 9.
KeyAction mapKey(const PressedKey& p) {
    if (p.key == "F11" || (p.key == "Enter" && p.alt)) return {KeyAction::TOGGLE_FULLSCREEN, {}};
    if (p.key == "Tab" && p.shift) return keys({Key::scan(con::SCAN_BACKTAB)});
    for (const Named& n : NAMED)
        if (p.key == n.name) return keys({n.key});
    for (int n = 1; n <= 10; ++n)
        if (p.key == "F" + std::to_string(n)) return keys({functionKey(n)});
    const int code = codeOf(p.key);
    if (code < 0) return {};
    const bool letter = (code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z');
    const bool digit = code >= '0' && code <= '9';
    if (p.ctrl && letter) {
        if ((code | 0x20) == 'c') return {KeyAction::INTERRUPT, {}};
        // The low five bits number the letter in either case: 'A' (0x41) and 'a' (0x61) both give
        // 1. Ctrl is tested before Alt, so a letter with both held gives its control character.
        return keys({Key::character(static_cast<std::uint8_t>(code & 0x1F))});
    }
    if (p.alt && digit) return keys({functionKey(code == '0' ? 10 : code - '0')});
    if (p.alt && letter) return keys({Key::character(27), Key::character(static_cast<std::uint8_t>(code))});
    // Ctrl or Alt with a character no rule above took, such as Ctrl+2, must not type the bare
    // character.
    if (p.ctrl || p.alt) return {};
    return keys({Key::character(static_cast<std::uint8_t>(code))});
}

std::vector<con::Key> keysOfText(std::string_view utf8) {
    std::vector<con::Key> out;
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t from = i;
        // Moves i past one character, so from and i bound its bytes.
        con::decodeUtf8(utf8, i);
        const int code = codeOf(utf8.substr(from, i - from));
        if (code >= 0) out.push_back(Key::character(static_cast<std::uint8_t>(code)));
    }
    return out;
}

}  // namespace px
