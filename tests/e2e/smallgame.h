// brenquo, the small puzzle, in the end-to-end tests: its playing page as spans and
// a game of it in a scratch game directory, with the names its tests use. The tests
// of each concern (menu, playing, pages, win) use these beside the large puzzle's,
// each in a namespace of its own that takes them all (using namespace smallgame).
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/fixtures.h"
#include "tests/support/ptyharness.h"
#include "tests/support/screenparts.h"

namespace smallgame {

using namespace std::chrono_literals;
namespace keys = e2e::keys;
namespace fs = std::filesystem;
using fixtures::SmallBoard;
using fixtures::smallCellCol;
using fixtures::smallCellRow;
using fixtures::Span;
using screenparts::clockShows;
using screenparts::repeat;
using screenparts::twoRecordsScreen;

// The nine blocks of a board: squares of full blocks, the hole blank on black.
inline void addBlocks(std::vector<Span>& s, const fixtures::SmallColors& colors, int hole) {
    for (int k = 1; k <= 9; ++k)
        for (int r = 0; r < 3; ++r)
            s.push_back({smallCellRow(k) + r, smallCellCol(k), k == hole ? "   " : "███",
                         k == hole ? 0 : colors[static_cast<std::size_t>(k - 1)], 0});
}

// Everything brenquo's playing page shows. count is the move box's value, row 22
// from column 20.
inline std::vector<Span> playingScreen(const SmallBoard& board, const std::string& count,
                                       const std::string& moves = "   45",
                                       const std::string& time = "02:13") {
    std::vector<Span> s;

    // The large puzzle's wall and, inside it, the double-line frame, dark grey.
    s.push_back({5, 15, repeat("█", 13), 8, 0});
    s.push_back({6, 15, "█╔═════════╗█", 8, 0});
    for (int r = 7; r <= 15; ++r) s.push_back({r, 15, "█║         ║█", 8, 0});
    s.push_back({16, 15, "█╚═════════╝█", 8, 0});
    s.push_back({17, 15, repeat("█", 13), 8, 0});
    addBlocks(s, board.colors, board.hole);

    screenparts::addPanels(s, count, moves, time);

    // The miniature: 3 x 3 small squares of the finished picture, its cell 9 blank.
    for (int k = 1; k <= 8; ++k)
        s.push_back({4 + (k - 1) / 3, 34 + (k - 1) % 3, "■", fixtures::SMALL_PICTURE[k - 1], 0});

    return s;
}

struct Small {
    e2e::ScratchDir dir;
    e2e::Session session;

    explicit Small(int cols = 80, const fixtures::SmallGame& game = {}, const char* program = "./brenquo")
        : session(prepare(dir, cols, game, program)) {}

    static e2e::Options prepare(const e2e::ScratchDir& dir, int cols, const fixtures::SmallGame& game,
                                const char* program) {
        fixtures::layOutSmall(dir, game);
        return {.argv = {program}, .workdir = dir.path(), .cols = cols};
    }

    // The page is complete once the main loop runs and the clock shows.
    bool playing() {
        return session.waitFor(
            [&] { return clockShows(session) && session.pageText(20, 29, 9) == "F2 = PEEK"; });
    }
    std::string mismatches(const SmallBoard& board, const std::string& count) const {
        return fixtures::pageMismatches(session, playingScreen(board, count), 25);
    }
    bool shows(const SmallBoard& board, const std::string& count) {
        return session.waitFor([&] { return mismatches(board, count).empty(); });
    }
    void expectLargeRecordsUntouched() const {
        EXPECT_EQ(dir.read("bigmove.dat"), fixtures::LARGE_MOVES_RECORD);
        EXPECT_EQ(dir.read("bigclock.dat"), fixtures::LARGE_TIME_RECORD);
    }
};

}  // namespace smallgame
