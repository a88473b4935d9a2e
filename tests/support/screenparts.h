// Pieces of the playing page both puzzles draw alike, as spans for
// fixtures::pageMismatches: the single-box frames, the move box, the records
// panel, the timer and the key help; the verdict beating both records; and
// whether the clock shows a time.
#pragma once

#include <cctype>
#include <string>
#include <vector>

#include "tests/support/fixtures.h"
#include "tests/support/ptyharness.h"

namespace screenparts {

using fixtures::addPanels;
using fixtures::box;
using fixtures::Span;

// `glyph` n times.
inline std::string repeat(const std::string& glyph, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += glyph;
    return s;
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
