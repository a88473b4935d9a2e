// F4 in the real programs: pressing it and sliding the square that blinks, again
// and again, brings the board home in as many moves as the solver's solution has;
// the helped game's verdict says it sets no record and the record files stay as
// they were, byte for byte and unwritten. The picture page tells the distance.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "puzzle/solver.h"
#include "tests/support/fastclock.h"
#include "tests/support/fixtures.h"
#include "tests/support/ptyharness.h"

namespace {

using namespace std::chrono_literals;
namespace keys = e2e::keys;
namespace fs = std::filesystem;

constexpr int HOLE_MARK = fixtures::HOLE_MARK;

// One board of either puzzle as the test tracks it: the colours cell by cell (the
// hole as its mark, cells 1 to side * side) and where each cell shows on the page.
struct Tracked {
    int side;
    std::vector<int> colors;  // index k - 1 for cell k
    std::vector<int> picture;
    int hole;
    std::function<int(int)> row, col;  // the page cell that shows cell k's colour

    // The solver's input for the board as it stands.
    puzzle::SolverInput input() const {
        puzzle::SolverInput in;
        in.side = side;
        in.hole = hole - 1;
        for (int k = 0; k < side * side; ++k) {
            in.colors[k] = colors[k];
            in.picture[k] = picture[k];
        }
        return in;
    }
    // The arrow that slides cell k's square into the hole; empty unless beside it.
    std::string arrowFor(int k) const {
        if (k == hole + side) return keys::UP;
        if (k == hole - side) return keys::DOWN;
        if (k == hole - 1 && (hole - 1) % side != 0) return keys::RIGHT;
        if (k == hole + 1 && hole % side != 0) return keys::LEFT;
        return {};
    }
    void slideFrom(int k) {
        colors[hole - 1] = colors[k - 1];
        colors[k - 1] = HOLE_MARK;
        hole = k;
    }
    bool shownOn(const e2e::Session& s) const {
        for (int k = 1; k <= side * side; ++k)
            if (fixtures::solidColor(s, row(k), col(k)) != (k == hole ? 0 : colors[k - 1])) return false;
        return true;
    }
    // The one square that shows black for a moment while the rest keep their
    // colours: the square that blinks. 0 when none does within two blink cycles.
    int blinking(e2e::Session& s) const {
        int found = 0;
        s.waitFor(
            [&] {
                for (int k = 1; k <= side * side; ++k)
                    if (k != hole && fixtures::solidColor(s, row(k), col(k)) == 0) found = k;
                return found != 0;
            },
            1200ms);
        return found;
    }
};

struct Case {
    const char* name;
    const char* program;
    int side;
    std::vector<std::string> recordFiles;
};
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

const Case CASES[] = {
    {"large", "./vorlith", 5, {"bigmove.dat", "bigclock.dat"}},
    {"small", "./brenquo", 3, {"smlmove.dat", "smlclock.dat", "bigmove.dat", "bigclock.dat"}},
};

Tracked startOf(const Case& c) {
    Tracked t{c.side, {}, {}, 0, {}, {}};
    if (c.side == 5) {
        t.colors.assign(fixtures::START.begin(), fixtures::START.end());
        t.picture.assign(fixtures::PICTURE.begin(), fixtures::PICTURE.end());
        t.hole = fixtures::START_HOLE;
        t.row = fixtures::cellRow;
        t.col = fixtures::cellCol;
    } else {
        t.colors.assign(fixtures::SMALL_START.begin(), fixtures::SMALL_START.end());
        t.picture.assign(fixtures::SMALL_PICTURE.begin(), fixtures::SMALL_PICTURE.end());
        t.hole = fixtures::SMALL_START_HOLE;
        t.row = fixtures::smallCellRow;
        t.col = fixtures::smallCellCol;
    }
    return t;
}

class Hints : public ::testing::TestWithParam<Case> {
protected:
    e2e::ScratchDir dir;

    e2e::Options layOut(const Case& c) {
        if (c.side == 5)
            fixtures::layOut(dir);
        else
            fixtures::layOutSmall(dir);
        return {.argv = {c.program}, .env = fastclock::fast(), .workdir = dir.path()};
    }
    bool playing(e2e::Session& s, const Tracked& t) {
        return s.waitFor([&] { return s.pageText(20, 29, 9) == "F2 = PEEK" && t.shownOn(s); });
    }
};

TEST_P(Hints, FollowingF4SolvesTheBoardInTheSolutionsLengthAndSetsNoRecord) {
    const Case& c = GetParam();
    e2e::Session s(layOut(c));
    // Dated an hour back, so a file written again, even with the same bytes, shows it.
    const auto earlier = fs::file_time_type::clock::now() - 1h;
    std::vector<std::string> before;
    for (const std::string& name : c.recordFiles) {
        before.push_back(dir.read(name));
        fs::last_write_time(dir.file(name), earlier);
    }
    Tracked board = startOf(c);
    ASSERT_TRUE(playing(s, board)) << s.dump();
    const puzzle::Solution way = puzzle::solve(board.input());
    ASSERT_TRUE(way.solvable);
    ASSERT_FALSE(way.moves.empty());

    const int cells = c.side * c.side;
    int moves = 0;
    while (!(board.hole == cells && puzzle::isSolved(board.input()))) {
        ASSERT_LE(moves, static_cast<int>(way.moves.size())) << "the hints lead past the solution's length";
        s.send(keys::F(4));
        const int k = board.blinking(s);
        ASSERT_NE(k, 0) << "no square blinks after F4, move " << moves + 1 << "\n" << s.dump();
        const std::string arrow = board.arrowFor(k);
        ASSERT_FALSE(arrow.empty()) << "cell " << k << " blinks, not beside the hole " << board.hole;
        s.send(arrow);
        board.slideFrom(k);
        ++moves;
        if (board.hole != cells || !puzzle::isSolved(board.input())) {
            ASSERT_TRUE(s.waitFor([&] { return board.shownOn(s); })) << "move " << moves << "\n" << s.dump();
        }
    }
    EXPECT_EQ(moves, static_cast<int>(way.moves.size()));

    // The celebration, then the verdict with its line, and nothing saved.
    ASSERT_TRUE(s.waitForPageContains("Hints were shown: no record", 20s)) << s.dump();
    EXPECT_TRUE(s.waitForPageContains(std::to_string(moves) + " ")) << s.dump();
    for (std::size_t i = 0; i < c.recordFiles.size(); ++i) {
        SCOPED_TRACE(c.recordFiles[i]);
        EXPECT_EQ(dir.read(c.recordFiles[i]), before[i]);
        EXPECT_TRUE(fs::last_write_time(dir.file(c.recordFiles[i])) == earlier) << "written again";
    }
}

// F2's picture page names the distance: exact on the small board, a bound no
// greater than the solution on the large one; back on the board, F4 still blinks
// the way home, so the page was no hint of its own.
TEST_P(Hints, ThePicturePageTellsHowFarTheBoardIsFromThePicture) {
    const Case& c = GetParam();
    e2e::Session s(layOut(c));
    const Tracked board = startOf(c);
    ASSERT_TRUE(playing(s, board)) << s.dump();
    const puzzle::Solution way = puzzle::solve(board.input());
    s.send(keys::F(2));
    ASSERT_TRUE(s.waitForPageText(20, 29, "F2 = RETURN")) << s.dump();
    ASSERT_TRUE(s.waitFor([&] { return s.pageRow(18).find("moves to go") != std::string::npos; }))
        << s.dump();
    const std::string line = s.pageRow(18);
    const auto first = line.find_first_not_of(' ');
    const std::string text = line.substr(first, line.find_last_not_of(' ') - first + 1);
    if (c.side == 3) {
        EXPECT_EQ(text, std::to_string(way.moves.size()) + " moves to go");
        EXPECT_TRUE(way.optimal);
    } else {
        const std::string lead = "at least ";
        ASSERT_EQ(text.substr(0, lead.size()), lead) << text;
        const int n = std::stoi(text.substr(lead.size()));
        EXPECT_GE(n, puzzle::matchingBound(board.input()));
        EXPECT_LE(n, static_cast<int>(way.moves.size()));
    }
    // Centred on the row.
    EXPECT_LE(first > line.size() - first - text.size() ? first - (line.size() - first - text.size())
                                                        : (line.size() - first - text.size()) - first,
              1u)
        << "'" << line << "'";
    s.send(keys::F(2));
    EXPECT_TRUE(playing(s, board)) << s.dump();
}

INSTANTIATE_TEST_SUITE_P(Boards, Hints, ::testing::ValuesIn(CASES),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
