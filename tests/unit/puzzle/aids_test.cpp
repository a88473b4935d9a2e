// The player's aids in both puzzles: F3's symbols on the board, the miniature and
// the picture page (the cells the game reads back untouched, no tone, the clock
// running, the choice stored); the calm celebration; and the legible setting on
// every page a game shows, against the 4.5:1 rule computed from the CGA palette.
#include "console/aids.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tests/support/expectedpalette.h"
#include "tests/support/small_fixture.h"
#include "tests/unit/puzzle/win_helpers.h"

namespace puzzle::testing {
namespace {

using fake::Micros;
using fake::SECOND;

// The settings kept in memory, as a front end's store keeps them.
struct MemoryStore : con::SettingsStore {
    std::optional<std::string> text;
    int saves = 0;
    std::optional<std::string> load() override { return text; }
    bool save(const std::string& t) override {
        text = t;
        ++saves;
        return true;
    }
};

// One puzzle, one left arrow from solved.
struct Puzzle {
    const char* name;
    const PuzzleKind& kind;
};
void PrintTo(const Puzzle& p, std::ostream* os) {
    *os << p.name;
}
const Puzzle PUZZLES[] = {{"Large", LARGE_PUZZLE}, {"Small", smallpuzzle::SMALL_PUZZLE}};

std::string oneMoveFromSolved(const PuzzleKind& kind) {
    // Every colour a square can have but 10 and 13, which a pattern file reads as line ends.
    static const int ALLOWED[] = {1, 2, 3, 4, 5, 6, 7, 9, 11, 12, 14, 15};
    std::vector<int> picture;
    for (int k = 1; k <= kind.cells(); ++k) picture.push_back(ALLOWED[(k - 1) % 12]);
    std::vector<int> start = picture;
    start[static_cast<std::size_t>(kind.cells() - 2)] = HOLE_MARK;
    start[static_cast<std::size_t>(kind.cells() - 1)] = picture[static_cast<std::size_t>(kind.cells() - 2)];
    return patternFile({recordOfColors(picture), recordOfColors(start)});
}

struct AidsTest : TimedFixture<smallpuzzle::testing::SmallFixture>, ::testing::WithParamInterface<Puzzle> {
    MemoryStore store;
    AidsTest() : TimedFixture(GetParam().kind) {
        writePatterns(oneMoveFromSolved(LARGE_PUZZLE));
        writeSmallPatterns(oneMoveFromSolved(smallpuzzle::SMALL_PUZZLE));
        console->useSettings(&store);
    }
    const PuzzleKind& kind() const { return GetParam().kind; }
    void settle(con::Settings s) {
        store.text = con::formatSettings(s);
        console->useSettings(&store);
    }

    // Every cell of the frame against the visible page: a marked square of colour
    // 1-15 shows its symbol when `symbols`, every other cell shows as it is.
    // Returns the number of symbols seen; mismatches fail the test.
    int expectFrameOfPage(const con::Frame& f, bool symbols) {
        const int page = screen().visiblePage();
        const int middle = kind().squareSize / 2;
        std::vector<bool> marked(25 * 40);
        const auto mark = [&](int row, int col) {
            marked[static_cast<std::size_t>((row - 1) * 40 + col - 1)] = true;
        };
        for (int k = 1; k <= kind().cells(); ++k) {
            mark(kind().cellRow(k) + middle, kind().cellCol(k) + middle);
            if (page == PLAY_PAGE) mark(kind().miniatureRow(k), kind().miniatureCol(k));
        }
        int seen = 0;
        for (int row = 1; row <= 25; ++row)
            for (int col = 1; col <= 40; ++col) {
                const con::Cell cell = screen().cell(page, row, col);
                const int color = cell.attr & 15;
                const bool square = marked[static_cast<std::size_t>((row - 1) * 40 + col - 1)] &&
                                    color != 0 && cell.ch != ' ';
                const con::Cell want = symbols && square ? con::symbolCell(color) : cell;
                EXPECT_EQ(f.at(row, col), want) << "page " << page << " " << row << "," << col;
                seen += want.brightBackground || want.ch != cell.ch;
            }
        return seen;
    }
};

TEST_P(AidsTest, F3SwitchesTheSymbolsOnTheBoardTheMiniatureAndThePicturePage) {
    const struct {
        const char* name;
        std::vector<int> keys;  // function keys, a second apart
        int page;
        bool symbols;
    } cases[] = {
        {"off", {}, PLAY_PAGE, false},
        {"F3", {3}, PLAY_PAGE, true},
        {"F3 F3", {3, 3}, PLAY_PAGE, false},
        {"F3 then the picture", {3, 2}, PICTURE_PAGE, true},
        {"F3 on the picture", {2, 3}, PICTURE_PAGE, true},
        {"the picture, F3 twice", {2, 3, 3}, PICTURE_PAGE, false},
        {"F3 on the picture and back", {2, 3, 2}, PLAY_PAGE, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        resetSmall();
        console = std::make_unique<con::Console>(
            con::Platform{fp.clock, fp.keys, display, fp.audio, fp.launcher}, dir.path());
        game = std::make_unique<Game>(*console, kind());
        store = {};
        console->useSettings(&store);
        fp.audio.tones.clear();
        for (int n : c.keys) fp.keys.fn(n, SECOND);
        fp.keys.tail = 2 * SECOND;
        ASSERT_EQ(run(), "keys");
        EXPECT_EQ(screen().visiblePage(), c.page);
        const int symbols = expectFrameOfPage(display.last, c.symbols);
        const int expected = 2 * (kind().cells() - 1) + 1;  // board, miniature (each without the hole)
        if (c.symbols) {
            EXPECT_GE(symbols, c.page == PLAY_PAGE ? expected - 1 : kind().cells() - 1);
        } else {
            EXPECT_EQ(symbols, 0);
        }
        // Not a move: no tone beyond the board's, no count; the choice is stored.
        EXPECT_EQ(toneList(fp.audio), std::vector<std::string>{"5000/4"});
        EXPECT_EQ(game->moveCount, 0);
        EXPECT_EQ(con::parseSettings(store.text.value_or("")).symbols, c.symbols);
    }
}

TEST_P(AidsTest, TheClockRunsOnThroughF3) {
    fp.keys.fn(3, 3 * SECOND);
    fp.keys.tail = 2 * SECOND + 500 * fake::MS;
    ASSERT_EQ(run(), "keys");
    EXPECT_EQ(cellsText(screen(), PLAY_PAGE, 12, 33, 5), "00:05");
}

TEST_P(AidsTest, SymbolsRememberedComeOnAtTheStart) {
    settle({.symbols = true});
    fp.keys.tail = SECOND;
    ASSERT_EQ(run(), "keys");
    EXPECT_GT(expectFrameOfPage(display.last, true), 0);
}

// The frames from the solving move to the verdict, and the tones.
struct Ending {
    std::vector<std::pair<Micros, con::Frame>> frames;
    std::vector<std::string> tones;
    std::vector<Micros> toneTimes;
    Micros verdictAt = -1;
};

TEST_P(AidsTest, TheCalmCelebrationShowsTheSolvedBoardSteadyWithTheSameTones) {
    const auto end = [&](bool calm) {
        resetSmall();
        display.shown.clear();
        console = std::make_unique<con::Console>(
            con::Platform{fp.clock, fp.keys, display, fp.audio, fp.launcher}, dir.path());
        game = std::make_unique<Game>(*console, kind());
        settle({.calm = calm});
        fp.audio.tones.clear();
        fp.keys.left(5 * SECOND);
        fp.keys.tail = 30 * SECOND;
        EXPECT_EQ(run(), "keys");
        Ending e;
        // Times from the solving move, which the first sweep tone follows at once.
        EXPECT_GT(fp.audio.tones.size(), 2u);
        const Micros start = fp.audio.tones.size() > 1 ? fp.audio.tones[1].t0 : 0;
        for (std::size_t i = 1; i < fp.audio.tones.size(); ++i) {  // after the board's tone
            const fake::ToneEvent& t = fp.audio.tones[i];
            e.tones.push_back(std::to_string(t.hz) + "/" + std::to_string(t.t1 - t.t0));
            e.toneTimes.push_back(t.t0 - start);
        }
        for (const auto& [t, f] : display.shown) {
            if (t < start) continue;
            if (f.at(23, 8).ch == 'R') {  // "RETURN key to PLAY AGAIN"
                e.verdictAt = t - start;
                break;
            }
            e.frames.emplace_back(t - start, f);
        }
        return e;
    };
    const Ending faithful = end(false);
    const Ending calm = end(true);
    EXPECT_EQ(calm.tones, faithful.tones);
    EXPECT_EQ(calm.toneTimes, faithful.toneTimes);
    EXPECT_EQ(calm.verdictAt, faithful.verdictAt);
    ASSERT_GT(faithful.verdictAt, 0);
    // The faithful one flashes and blinks; the calm one shows one steady board.
    const auto blinksOrFlashes = [](const con::Frame& f) {
        const int solid = solidAttr(f);  // a colour page, not the cleared page before the verdict
        return solid == 16 || solid == 32 || solid == 64 || solid == 96 ||
               std::any_of(f.cells.begin(), f.cells.end(),
                           [](const con::Cell& c) { return (c.attr & 0x80) != 0 && c.ch == FULL_BLOCK; });
    };
    EXPECT_TRUE(std::any_of(faithful.frames.begin(), faithful.frames.end(),
                            [&](const auto& tf) { return blinksOrFlashes(tf.second); }));
    ASSERT_FALSE(calm.frames.empty());
    for (const auto& [t, f] : calm.frames) {
        EXPECT_FALSE(blinksOrFlashes(f)) << "at " << t;
        for (int k = 1; k <= kind().cells(); ++k)
            EXPECT_EQ(f.at(kind().cellRow(k), kind().cellCol(k)),
                      calm.frames.front().second.at(kind().cellRow(k), kind().cellCol(k)))
                << "square " << k << " at " << t;
    }
}

// --- legible text ------------------------------------------------------------------

double luminance(int color) {
    const std::uint32_t rgb = expected::CGA_RGB[static_cast<std::size_t>(color & 15)];
    const auto lin = [](std::uint32_t v) {
        const double c = static_cast<double>(v & 0xFF) / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(rgb >> 16) + 0.7152 * lin(rgb >> 8) + 0.0722 * lin(rgb);
}
double contrast(int a, int b) {
    const double x = luminance(a) + 0.05, y = luminance(b) + 0.05;
    return x > y ? x / y : y / x;
}

// The letters and digits of a frame whose colours fall short of 4.5:1, as
// "row,col" items; the blink's off phase hides its letters and is passed over.
std::vector<std::string> illegible(const con::Frame& f) {
    std::vector<std::string> out;
    for (int row = 1; row <= 25; ++row)
        for (int col = 1; col <= 40; ++col) {
            const con::Cell& c = f.at(row, col);
            if (!std::isalnum(c.ch) || ((c.attr & 0x80) && !f.blinkOn)) continue;
            if (contrast(c.attr & 15, c.background()) < 4.5)
                out.push_back(std::to_string(row) + "," + std::to_string(col));
        }
    return out;
}

// Every page of a game: the playing page, help (F1), the picture (F2), the time-out
// (F9), a reset of the records (F10), the celebration and the verdict.
TEST_P(AidsTest, LegibleTextOnEveryPageReachesTheRuleAndOffItDoesNot) {
    for (const bool legible : {false, true}) {
        SCOPED_TRACE(legible ? "legible" : "faithful");
        resetSmall();
        display.shown.clear();
        console = std::make_unique<con::Console>(
            con::Platform{fp.clock, fp.keys, display, fp.audio, fp.launcher}, dir.path());
        game = std::make_unique<Game>(*console, kind());
        settle({.legible = legible});
        dir.write(std::string(kind().movesFile), REC_9999);
        for (int n : {1, 1, 2, 2, 9}) fp.keys.fn(n, SECOND);
        fp.keys.typeChar('x', SECOND);  // ends the time-out
        fp.keys.fn(10, SECOND);
        fp.keys.left(SECOND);
        fp.keys.tail = 30 * SECOND;
        ASSERT_EQ(run(), "keys");
        std::size_t short_ = 0;
        std::set<int> pages;
        for (const auto& [t, f] : display.shown) {
            const std::vector<std::string> bad = illegible(f);
            short_ += bad.size();
            if (legible) {
                EXPECT_TRUE(bad.empty()) << "at " << t << ": " << ::testing::PrintToString(bad);
            }
        }
        if (!legible) {
            EXPECT_GT(short_, 0u) << "the faithful colours fall short somewhere";
        }
        EXPECT_EQ(cellsText(screen(), PLAY_PAGE, 23, 8, 6), "RETURN") << "the game reached its verdict";
    }
}

INSTANTIATE_TEST_SUITE_P(BothPuzzles, AidsTest, ::testing::ValuesIn(PUZZLES),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace puzzle::testing
