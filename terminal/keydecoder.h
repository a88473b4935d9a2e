// Turns the bytes a terminal sends into keys with PC codes. Pure: the caller feeds
// bytes as they arrive and tells it when a lone Esc has waited long enough.
//
// Understood: the terminfo entry's key strings; arrows CSI/SS3 A-D (modifiers
// ignored); F1-F4 as SS3 P-S, CSI 11~-14~ and the Linux console's CSI [A-[E;
// F5-F12 as CSI 15~ 17~-21~ 23~ 24~; Home/End/Ins/Del/PgUp/PgDn; the keypad's
// application keys (SS3 p-y digits, SS3 M Return, SS3 k m j n o + - * . /);
// Alt+1..Alt+9, Alt+0 (Esc and the digit) as F1..F10; Return (CR or LF) as 13;
// Backspace 127 as 8; UTF-8 characters that code page 437 has. Mouse reports,
// SGR (CSI < b ; x ; y M) and the older X10 form (CSI M and three bytes): a press of
// the first button is a MousePress; releases, other buttons, the wheel and motion
// are dropped. Unknown escape sequences are swallowed whole.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "console/platform.h"

namespace con {

// How long a lone Esc waits for the rest of a sequence before it is the Esc key.
inline constexpr Micros ESC_TIMEOUT = 25'000;

// A press of the mouse's first button where the terminal reported it: its own
// cell, 1-based (the page may be doubled and centred on it).
struct MousePress {
    int row;
    int col;
    bool operator==(const MousePress&) const = default;
};

// What one complete sequence of bytes is.
using Decoded = std::variant<Key, MousePress>;

class KeyDecoder {
public:
    using KeyStrings = std::vector<std::pair<std::string, Key>>;
    explicit KeyDecoder(KeyStrings terminfoKeys = {});

    void feed(std::string_view bytes);
    // The next complete key or mouse press, if the bytes so far make one.
    std::optional<Decoded> next();
    // True when the bytes held could still be the start of a longer sequence: the
    // caller waits at most ESC_TIMEOUT for more, then calls timedOut().
    bool waiting() const;
    // Nothing more came in time: the bytes held are taken as they stand, so a lone
    // Esc is the Esc key.
    void timedOut() { timedOut_ = true; }
    // Drops every byte held.
    void reset();
    // Bytes received but not yet made into keys.
    const std::string& held() const { return buf_; }

private:
    enum class Status { Key, Swallowed, Incomplete };
    struct Parsed {
        Status status;
        std::size_t length = 0;
        Decoded input = Key{};
    };
    Parsed parse(std::string_view b) const;
    Parsed parseTerminfo(std::string_view b) const;
    static Parsed parseEscape(std::string_view b);
    static Parsed parseCsi(std::string_view b);
    static Parsed parseSgrMouse(std::string_view b, std::size_t length);
    static Parsed parseX10Mouse(std::string_view b);
    static Parsed parseSs3(std::string_view b);
    static Parsed parseUtf8(std::string_view b);

    KeyStrings keys_;
    std::string buf_;
    bool timedOut_ = false;
};

}  // namespace con
