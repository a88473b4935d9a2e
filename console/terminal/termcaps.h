// What a terminal can do, read once from its terminfo entry: the cursor motions,
// modes and key strings the renderer and the key decoder need. Kept apart from
// <term.h>, whose macros (lines, columns, bell, ...) would clash with our names.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "console/platform.h"

namespace con {

struct TermCaps {
    std::string name;
    int colors = 8;
    int entryRows = 24, entryCols = 80;  // the entry's own size, used when the tty reports none

    // Cursor motions: parameterised strings are formatted by the member functions.
    std::string cup, hpa, vpa, cuf, cub, cuu, cud;  // with parameters
    std::string cuf1, cub1, cuu1, cud1, cr, home;
    // Screen, modes and attributes.
    std::string clear, el, ed, sgr0, civis, cnorm, smcup, rmcup, smkx, rmkx;

    // Key strings of the entry (kf1..kf12, arrows, home, end, ...) with their keys.
    std::vector<std::pair<std::string, Key>> keys;

    // Loads the entry for term (nullptr: $TERM); the fd is only used for the size.
    // Without an entry, or without cursor addressing, returns nothing and says why.
    static std::optional<TermCaps> load(const char* term, int fd, std::string& why);

    // Formatted motions; empty when the terminal lacks the capability.
    std::string moveTo(int row, int col) const;  // 1-based
    std::string column(int col) const;           // hpa, 1-based
    std::string row(int row) const;              // vpa, 1-based
    std::string right(int n) const;
    std::string left(int n) const;
    std::string up(int n) const;
    std::string down(int n) const;
};

}  // namespace con
