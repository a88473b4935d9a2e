// The page read for a screen reader: a page's texts row by row, and the board and
// the miniature square by square in colour names, as both puzzles draw them; a
// page built by hand for what the games never show (blank squares, a lone group).
#include "console/pagereading.h"

#include <string>
#include <vector>

#include "tests/support/small_fixture.h"
#include "tests/unit/puzzle/win_helpers.h"

namespace puzzle::testing {
namespace {

using fake::SECOND;

// The colours of a picture that tells every cell apart (no 8 and 13: a pattern
// file reads 10 and 13 as line ends, 8 is left out to keep 12 distinct names).
constexpr int COLORS[] = {1, 2, 3, 4, 5, 6, 7, 9, 11, 12, 14, 15};

std::vector<int> pictureOf(const PuzzleKind& kind) {
    std::vector<int> picture;
    for (int k = 1; k <= kind.cells(); ++k) picture.push_back(COLORS[(k - 1) % 12]);
    return picture;
}

// The start: the picture with its last two cells exchanged (the hole one to the left).
std::vector<int> startOf(const PuzzleKind& kind) {
    std::vector<int> start = pictureOf(kind);
    const std::size_t last = static_cast<std::size_t>(kind.cells() - 1);
    start[last] = start[last - 1];
    start[last - 1] = HOLE_MARK;
    return start;
}

// "<label> row N: a, b, ..." for each row of colours; HOLE_MARK and 0 read as the hole.
std::vector<std::string> squareLines(const std::string& label, const std::vector<int>& colors, int side) {
    std::vector<std::string> lines;
    for (int r = 0; r < side; ++r) {
        std::string line = label + " row " + std::to_string(r + 1) + ": ";
        for (int c = 0; c < side; ++c) {
            const int color = colors[static_cast<std::size_t>(r * side + c)];
            if (c) line += ", ";
            line +=
                color == HOLE_MARK || color == 0 ? std::string("hole") : std::string(con::colorName(color));
        }
        lines.push_back(line);
    }
    return lines;
}

struct Puzzle {
    const char* name;
    const PuzzleKind& kind;
};
void PrintTo(const Puzzle& p, std::ostream* os) {
    *os << p.name;
}

struct PageReading : TimedFixture<smallpuzzle::testing::SmallFixture>, ::testing::WithParamInterface<Puzzle> {
    PageReading() : TimedFixture(GetParam().kind) {
        writePatterns(
            patternFile({recordOfColors(pictureOf(LARGE_PUZZLE)), recordOfColors(startOf(LARGE_PUZZLE))}));
        writeSmallPatterns(patternFile({recordOfColors(pictureOf(smallpuzzle::SMALL_PUZZLE)),
                                        recordOfColors(startOf(smallpuzzle::SMALL_PUZZLE))}));
    }
    const PuzzleKind& kind() const { return GetParam().kind; }
    std::vector<std::string> read() { return con::readPage(screen(), screen().visiblePage()); }
};

std::vector<std::string> tail(const std::vector<std::string>& lines, std::size_t n) {
    return {lines.end() - static_cast<std::ptrdiff_t>(std::min(n, lines.size())), lines.end()};
}

TEST_P(PageReading, ThePlayingPageNamesTheBoardsAndTheMiniaturesColoursRowByRow) {
    fp.keys.tail = SECOND;
    ASSERT_EQ(run(), "keys");
    const int side = kind().side;
    std::vector<int> finished = pictureOf(kind());
    finished.back() = 0;  // the finished picture's hole
    std::vector<std::string> want = squareLines("Board", startOf(kind()), side);
    for (const std::string& line : squareLines("Miniature", finished, side)) want.push_back(line);
    const std::vector<std::string> lines = read();
    EXPECT_EQ(tail(lines, want.size()), want);
    for (const char* text : {"SCORE", "RECORDS", "F1 = HELP", "F2 = PEEK", "Esc = MENU"}) {
        bool found = false;
        for (const std::string& line : lines) found = found || line.find(text) != std::string::npos;
        EXPECT_TRUE(found) << text;
    }
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find("  "), std::string::npos) << line;
        EXPECT_EQ(line.find("█"), std::string::npos) << line;  // blocks are no text
    }
}

TEST_P(PageReading, AMoveTheSymbolsAndThePicturePageAreReadAsThePageHoldsThem) {
    const struct {
        const char* name;
        std::vector<int> keys;  // function keys or (negative) the down arrow, a second apart
        int page;
        bool moved;
    } cases[] = {
        {"a move", {-1}, PLAY_PAGE, true},
        {"symbols on", {3}, PLAY_PAGE, false},
        {"the picture page", {2}, PICTURE_PAGE, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        resetSmall();
        console = std::make_unique<con::Console>(
            con::Platform{fp.clock, fp.keys, display, fp.audio, fp.launcher}, dir.path());
        game = std::make_unique<Game>(*console, kind());
        for (int n : c.keys) n < 0 ? fp.keys.typeScan(con::SCAN_DOWN, SECOND) : fp.keys.fn(n, SECOND);
        fp.keys.tail = SECOND;
        ASSERT_EQ(run(), "keys");
        ASSERT_EQ(screen().visiblePage(), c.page);
        std::vector<int> board = startOf(kind());
        if (c.moved) {  // the square above the hole slid down into it
            const std::size_t hole = static_cast<std::size_t>(kind().cells() - 2);
            std::swap(board[hole], board[hole - static_cast<std::size_t>(kind().side)]);
        }
        if (c.page == PICTURE_PAGE) {
            board = pictureOf(kind());
            board.back() = 0;
        }
        const std::vector<std::string> want = squareLines("Board", board, kind().side);
        const std::vector<std::string> lines = read();
        const std::size_t groups = c.page == PLAY_PAGE ? 2 : 1;
        ASSERT_GE(lines.size(), groups * want.size());
        const std::vector<std::string> boardLines(
            lines.end() - static_cast<std::ptrdiff_t>(groups * want.size()),
            lines.end() - static_cast<std::ptrdiff_t>((groups - 1) * want.size()));
        EXPECT_EQ(boardLines, want);
    }
}

INSTANTIATE_TEST_SUITE_P(Puzzles, PageReading,
                         ::testing::Values(Puzzle{"Large", LARGE_PUZZLE},
                                           Puzzle{"Small", smallpuzzle::SMALL_PUZZLE}),
                         [](const auto& info) { return std::string(info.param.name); });

// A page built by hand: what the reading takes as text, as squares and as groups.
TEST(PageReadingByHand, TextsSquaresAndGroups) {
    const auto print = [](con::TextConsole& s, int row, int col, int fg, int bg, std::string_view text) {
        s.setCursor(row, col);
        s.setColors(fg, bg);
        s.printText(text);
    };
    const auto mark = [](con::TextConsole& s, int row, int col, int fg, int bg, int ch) {
        s.setCursor(row, col);
        s.setColors(fg, bg);
        s.printText(std::string(1, static_cast<char>(ch)));
        s.markSquare(row, col);
    };
    const struct {
        const char* name;
        void (*draw)(con::TextConsole&, decltype(print)&, decltype(mark)&);
        std::vector<std::string> want;
    } cases[] = {
        {"an empty page", [](con::TextConsole&, auto&, auto&) {}, {}},
        {"words far apart on a row read with one blank",
         [](con::TextConsole& s, auto& p, auto&) {
             p(s, 3, 2, 15, 5, "SCORE");
             p(s, 3, 30, 1, 0, "F1 = HELP");
             p(s, 5, 1, 28, 0, "BLINKING");  // blinking text reads as it is
         },
         {"SCORE F1 = HELP", "BLINKING"}},
        {"frame lines are no text",
         [](con::TextConsole& s, auto& p, auto&) {
             p(s, 1, 1, 1, 6, con::cp437("╔══╗"));
             p(s, 2, 2, 1, 6, "AB");
         },
         {"AB"}},
        {"a block's foreground, a blank's background, black as the hole",
         [](con::TextConsole& s, auto&, auto& m) {
             m(s, 7, 17, 12, 0, 219);
             m(s, 7, 19, 7, 3, ' ');
             m(s, 7, 21, 0, 0, 219);
         },
         {"Board row 1: light red, cyan, hole"}},
        {"two groups: the larger is the board",
         [](con::TextConsole& s, auto&, auto& m) {
             m(s, 3, 35, 14, 0, 219);
             m(s, 3, 36, 1, 0, 219);
             for (int col : {10, 13, 16}) {
                 m(s, 8, col, 2, 0, 219);
                 m(s, 11, col, 4, 0, 219);
             }
         },
         {"Board row 1: green, green, green", "Board row 2: red, red, red", "Miniature row 1: yellow, blue"}},
        {"squares four cells apart are groups of their own",
         [](con::TextConsole& s, auto&, auto& m) {
             m(s, 9, 10, 5, 0, 219);
             m(s, 9, 11, 5, 0, 219);
             m(s, 9, 15, 6, 0, 219);
         },
         {"Board row 1: magenta, magenta", "Miniature row 1: brown"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        con::TextConsole s;
        s.setTextMode40();
        c.draw(s, print, mark);
        EXPECT_EQ(con::readPage(s, 0), c.want);
    }
}

}  // namespace
}  // namespace puzzle::testing
