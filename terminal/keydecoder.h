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
// are dropped. Unknown escape sequences are swallowed whole, and so is one longer
// than any key or report (up to its final byte, however many reads bring it).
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
// How long a sequence that has begun (ESC [, ESC O, a cut UTF-8 character, a
// report's prefix) waits for its rest: a slow link may part it by this much, and
// given up on, it is dropped whole rather than read as Esc and characters.
inline constexpr Micros SEQUENCE_TIMEOUT = 500'000;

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
    // True when the bytes held could still be the start of a longer sequence (or
    // the rest of an over-long one is being skipped): the caller waits at most
    // patience() for more, then calls timedOut().
    bool waiting() const;
    // How long the bytes held may wait for more: ESC_TIMEOUT for a lone Esc,
    // SEQUENCE_TIMEOUT for a sequence that has begun.
    Micros patience() const;
    // Nothing more came in time: a lone Esc is the Esc key; a sequence begun and
    // never finished is dropped, all of it.
    void timedOut() { timedOut_ = true; }
    // The bytes fed from now on cannot be the rest of a sequence whose lone Esc
    // was taken as the Esc key (too long has passed since).
    void forgetLoneEsc() { escTaken_ = false; }
    // Drops every byte held.
    void reset();
    // Bytes received but not yet made into keys.
    const std::string& held() const { return buf_; }

private:
    // Overlong: longer than any sequence may be; dropped, and what follows of it
    // up to its final byte is skipped too.
    enum class Status { Key, Swallowed, Incomplete, Overlong };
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
    void skipRest();

    KeyStrings keys_;
    std::string buf_;
    bool timedOut_ = false;
    bool skipping_ = false;  // dropping the rest of an over-long sequence
    bool escTaken_ = false;  // the last thing decoded was an Esc the timeout made a key
    bool orphan_ = false;    // buf_ starts with the rest of that sequence, to be dropped
};

}  // namespace con
