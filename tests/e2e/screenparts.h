// Pieces of the playing page both puzzles draw alike, as spans for
// fixtures::pageMismatches: the single-box frames, the move box, the records
// panel, the timer and the key help; the verdict beating both records; and
// whether the clock shows a time.
#pragma once

#include <cctype>
#include <string>
#include <vector>

#include "fixtures.h"
#include "harness.h"

namespace screenparts {

using fixtures::Span;

// A five-row box, its title row and value row divided by a line.
inline std::vector<Span> box(int top, int left, int fg, int bg) {
    return {{top, left, "╔═════╗", fg, bg},
            {top + 1, left, "║     ║", fg, bg},
            {top + 2, left, "╠═════╣", fg, bg},
            {top + 3, left, "║     ║", fg, bg},
            {top + 4, left, "╚═════╝", fg, bg}};
}

// `glyph` n times.
inline std::string repeat(const std::string& glyph, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += glyph;
    return s;
}

// Everything round the board: the move box holding `count` (the four value
// columns 20-23 of row 22), the records panel with the `moves` and `time`
// records, the timer box whatever time it shows, and the key help.
inline void addPanels(std::vector<Span>& s, const std::string& count, const std::string& moves,
                      const std::string& time) {
    const auto add = [&](const std::vector<Span>& more) { s.insert(s.end(), more.begin(), more.end()); };
    add(box(19, 18, 13, 0));  // the move box
    s.push_back({22, 20, count, 4, 0});
    s.push_back({20, 19, "COUNT", 10, 5});

    s.push_back({2, 1, "┌───────┐", 10, 5});  // the records title box
    s.push_back({3, 1, "│       │", 10, 5});
    s.push_back({4, 1, "│       │", 10, 5});
    s.push_back({5, 1, "└───────┘", 10, 5});
    s.push_back({3, 3, "SCORE", 15, 5});
    s.push_back({4, 2, "RECORDS", 15, 5});

    add(box(8, 2, 2, 0));  // the moves record, as stored
    s.push_back({9, 3, "moves", 4, 2});
    s.push_back({11, 3, moves, 14, 0});
    add(box(13, 2, 3, 0));  // the time record, as stored
    s.push_back({14, 3, "time-", 1, 3});
    s.push_back({16, 3, time, 14, 0});

    add(box(9, 32, 6, 0));  // the clock, whatever time it shows
    s.push_back({10, 33, "TIMER", 1, 6});
    s.push_back({12, 33, "??:??", 14, 0});

    s.push_back({19, 2, "F1 = HELP", 1, 0});
    s.push_back({21, 2, "F9 = TIME-OUT", 1, 0});
    s.push_back({23, 1, "F10 = RESET", 4, 0});
    s.push_back({24, 7, "RECORDS", 4, 0});
    s.push_back({23, 29, "Esc = MENU", 1, 0});
    s.push_back({20, 29, "F2 = PEEK", 2, 0});
}

// A verdict screen's spans with the choice below them.
inline std::vector<Span> withFooter(std::vector<Span> spans) {
    spans.push_back({22, 15, "Esc for MENU", 2, 0});
    spans.push_back({23, 8, "RETURN key to PLAY AGAIN ", 2, 0});
    return spans;
}

// The verdict when a game beats both records.
inline std::vector<Span> twoRecordsScreen() {
    return withFooter({
        {5, 8, repeat("█", 24), 4, 0},
        {6, 8, "  YOU HOLD TWO RECORDS  ", 4, 2},
        {7, 8, repeat("█", 24), 4, 0},
        {10, 3, "You used the LEAST NUMBER of Moves", 14, 0},
        {12, 7, "and solved the puzzle in the", 14, 0},
        {14, 11, "FASTEST TIME EVER!!", 14, 0},
        {16, 12, repeat("█", 17), 1, 0},
        {17, 12, " CONGRATULATIONS ", 4, 1},
        {18, 12, repeat("█", 17), 1, 0},
        {19, 12, " CONGRATULATIONS ", 4, 1},
        {20, 12, repeat("█", 17), 1, 0},
    });
}

// The timer box shows a time: mm:ss, its first and last places digits.
inline bool clockShows(const e2e::Session& s) {
    const std::string t = s.pageText(12, 33, 5);
    return t.size() == 5 && t[2] == ':' && std::isdigit(static_cast<unsigned char>(t[0])) &&
           std::isdigit(static_cast<unsigned char>(t[4]));
}

}  // namespace screenparts
