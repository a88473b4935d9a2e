// What a terminal can do, read once from its terminfo entry: the cursor motions,
// modes and key strings the renderer and the key decoder need. Kept apart from
// <term.h>, whose macros (lines, columns, bell, ...) would clash with our names.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/platform.h"

namespace con {

// The entry used when the terminal's own is missing, and the built-in table's name.
inline constexpr const char* FALLBACK_TERM = "xterm-256color";
inline constexpr const char* BUILTIN_TABLE = "the built-in xterm table";

struct TermCaps {
    std::string name;      // the terminal type asked for
    std::string fallback;  // empty, or the entry (or table) used because name has none
    int colors = 8;
    int entryRows = 24, entryCols = 80;  // the entry's own size, used when the tty reports none
    bool bce = false;                    // erasing fills with the current background colour
    bool rgb = false;                    // the entry says it takes direct colour (the RGB or Tc flag)
    bool mouse = false;                  // the entry tells how it reports the mouse (kmous or XM)

    // Cursor motions: parameterised strings are formatted by the member functions.
    std::string cup, hpa, vpa, cuf, cub, cuu, cud;  // with parameters
    std::string cuf1, cub1, cuu1, cud1, cr, home;
    // Screen, modes and attributes.
    std::string clear, el, ed, ech, rep, sgr0, civis, cnorm, smcup, rmcup, smkx, rmkx;

    // Key strings of the entry (kf1..kf12, arrows, home, end, ...) with their keys.
    std::vector<std::pair<std::string, Key>> keys;

    // Loads exactly the entry for term (nullptr: $TERM); the fd is only used for the
    // size. Without an entry, or without cursor addressing, returns nothing and says why.
    static std::optional<TermCaps> load(const char* term, int fd, std::string& why);
    // As load, but a type the database lacks gets xterm-256color's entry, or without
    // that the built-in table, with fallback saying which. A type whose entry cannot
    // address the cursor (dumb) still gets nothing.
    static std::optional<TermCaps> loadOrFallBack(const char* term, int fd, std::string& why);
    // The capabilities and key strings of an xterm-compatible terminal that the
    // programs use, for when the database has nothing to offer.
    static TermCaps builtinXterm();

    // Formatted motions; empty when the terminal lacks the capability.
    std::string moveTo(int row, int col) const;  // 1-based
    std::string column(int col) const;           // hpa, 1-based
    std::string row(int row) const;              // vpa, 1-based
    std::string right(int n) const;
    std::string left(int n) const;
    std::string up(int n) const;
    std::string down(int n) const;
    std::string eraseChars(int n) const;  // ech
    // What repeats the character just written n more times (rep); empty when the
    // terminal cannot, or only for characters of one byte.
    std::string repeatLast(int n) const;
};

// Whether the terminal can report mouse presses in xterm's way: its entry says so,
// or its type is xterm or one of the many that speak xterm's mouse protocol.
bool reportsMouse(const TermCaps& caps);

// A capability without its padding ($<5>, $<2*/>): the delays of terminals that
// needed time after a command. Sent along as text they show up on the screen.
std::string withoutPadding(std::string_view cap);

// The line for standard error at the end, when a fallback was used: what was
// missing, what was used instead and how to fix it. Empty when nothing was missing.
std::string fallbackNote(const TermCaps& caps);

// A terminal type as it may be shown on the terminal: printable ASCII as it is,
// a backslash doubled, every other byte as \xNN (so no escape sequence in TERM
// reaches the terminal).
std::string printableName(std::string_view name);

}  // namespace con
