// The keys that leave the board for a while, end to end: vorlith in a
// pseudo-terminal on a known board. F1 help, F2 picture, F9 time-out and F10
// reset, seen on the screen and in the record files, with the clock held; the same
// keys in brenquo.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/smallgame.h"
#include "tests/support/fixtures.h"
#include "tests/support/ptyharness.h"

namespace {

using namespace std::chrono_literals;
namespace keys = e2e::keys;
namespace fs = std::filesystem;

// --- the board --------------------------------------------------------------------

using fixtures::cellCol;
using fixtures::cellRow;
constexpr int CELLS = 25;

// The start board has its hole in the middle; these are its neighbours.
constexpr int HOLE = fixtures::START_HOLE, BELOW = 18, LEFT_OF = 12, RIGHT_OF = 14;
int startColor(int k) {
    return fixtures::START[static_cast<std::size_t>(k - 1)];
}
int pictureColor(int k) {
    return fixtures::PICTURE[static_cast<std::size_t>(k - 1)];
}

using fixtures::movesRecord;
const std::string RESET_MOVES("\x0F\x27\x20\x20", 4);

// --- the screen -------------------------------------------------------------------

struct Cell {
    std::string text;
    int fg = 0, bg = 0;
};
using Screen = std::vector<Cell>;  // 25 rows of 40, row by row
constexpr int ROWS = 25, COLS = 40;
std::size_t at(int row, int col) {
    return static_cast<std::size_t>((row - 1) * COLS + col - 1);
}

Screen snapshot(const e2e::Session& s) {
    Screen screen;
    for (int r = 1; r <= ROWS; ++r)
        for (int c = 1; c <= COLS; ++c) screen.push_back({s.pageText(r, c), s.pageFg(r, c), s.pageBg(r, c)});
    return screen;
}

using CellFilter = std::function<bool(int row, int col)>;

// What the player would see differ: the glyph, its colour, the background. A
// blank shows no foreground. Cells the filter names are left out. Empty when
// nothing differs; otherwise the first few differences.
std::string differences(const Screen& want, const Screen& got, const CellFilter& skip = {}) {
    std::string out;
    int shown = 0;
    for (int r = 1; r <= ROWS; ++r)
        for (int c = 1; c <= COLS; ++c) {
            if (skip && skip(r, c)) continue;
            const Cell& w = want[at(r, c)];
            const Cell& g = got[at(r, c)];
            const bool same = w.text == g.text && w.bg == g.bg && (w.text == " " || w.fg == g.fg);
            if (same || ++shown > 8) continue;
            out += "row " + std::to_string(r) + " col " + std::to_string(c) + ": want '" + w.text + "' " +
                   std::to_string(w.fg) + " on " + std::to_string(w.bg) + ", got '" + g.text + "' " +
                   std::to_string(g.fg) + " on " + std::to_string(g.bg) + "\n";
        }
    return out;
}

bool isClockCell(int row, int col) {
    return row == 12 && col >= 33 && col <= 37;
}
bool isRecordCell(int row, int col) {
    return (row == 11 || row == 16) && col >= 3 && col <= 7;
}

// The clock box as seconds, when it shows a time.
std::optional<int> clockValue(const e2e::Session& s) {
    const std::string t = s.pageText(12, 33, 5);
    if (t.size() != 5 || t[2] != ':') return std::nullopt;
    for (int i : {0, 1, 3, 4})
        if (t[static_cast<std::size_t>(i)] < '0' || t[static_cast<std::size_t>(i)] > '9') return std::nullopt;
    return ((t[0] - '0') * 10 + (t[1] - '0')) * 60 + (t[3] - '0') * 10 + (t[4] - '0');
}

bool showsHole(const e2e::Session& s, int k) {
    return fixtures::solidColor(s, cellRow(k), cellCol(k)) == 0;
}
bool showsSquare(const e2e::Session& s, int k, int color) {
    return fixtures::solidColor(s, cellRow(k), cellCol(k)) == color;
}
std::string moveBox(const e2e::Session& s) {
    return s.pageText(22, 20, 4);
}

const std::array<const char*, 23> HELP_LINES = {
    "Use the F2 key to view the finished",
    "puzzle and then arrange the colored",
    "squares to match that puzzle, with as",
    "few moves as possible.",
    "",
    "Use the arrow keys on the Num Key Pad",
    "to move the colored squares.",
    "",
    "The lowest number of moves will be",
    "recorded and shown in the box at the",
    "left middle part of the screen.",
    "The fastest time the puzzle was solved",
    "is shown in the box below this box.",
    "The box at the bottom center of the",
    "screen shows you the total number of",
    "moves that you have made.",
    "",
    "When you have solved the puzzle",
    "correctly the computer will notify you",
    "with a little celebrating and a",
    "message.",
    "",
    "Press the F1 key to begin ",
};

bool helpShown(const e2e::Session& s) {
    return s.pageRow(1).starts_with(HELP_LINES[0]) && s.pageRow(23).starts_with(HELP_LINES[22]);
}

// The picture page: the board frame, the finished picture with a black corner,
// and how to leave it. Nothing else.
std::vector<fixtures::Span> picturePage() {
    std::vector<fixtures::Span> spans{{6, 16, "╔═╦═╦═╦═╦═╗", 8, 0}, {16, 16, "╚═╩═╩═╩═╩═╝", 8, 0}};
    for (int r = 7; r <= 15; ++r) spans.push_back({r, 16, r % 2 ? "║ ║ ║ ║ ║ ║" : "╠═╬═╬═╬═╬═╣", 8, 0});
    for (int k = 1; k < CELLS; ++k) spans.push_back({cellRow(k), cellCol(k), "█", pictureColor(k), 0});
    spans.push_back({20, 29, "F2 = RETURN", 2, 0});
    // How far the start is from the picture, centred on the free row below the frame.
    spans.push_back({18, 9, "at least 24 moves to go", 2, 0});
    return spans;
}

// --- the game ---------------------------------------------------------------------

class Puzzle {
public:
    // Records of earlier games, 57 moves and 12:34, or no record files at all.
    explicit Puzzle(bool recordFiles = true) : session(start(dir, recordFiles)) {}

    // The playing screen is complete once the clock shows and the hole is marked.
    bool ready() {
        return session.waitFor(
            [&] {
                return clockValue(session) && session.pageText(20, 29, 9) == "F2 = PEEK" &&
                       showsHole(session, HOLE);
            },
            20s);
    }

    // Waits for the clock to move on, so what follows has most of a second before the next change.
    bool waitForClockTick() {
        const auto now = clockValue(session);
        return session.waitFor([&] { return clockValue(session) != now; }, 5s);
    }

    std::string file(const std::string& name) const {
        return dir.exists(name) ? dir.read(name) : "(missing)";
    }

    e2e::ScratchDir dir;
    e2e::Session session;

private:
    static e2e::Options start(const e2e::ScratchDir& dir, bool recordFiles) {
        fixtures::layOut(dir, {.bestMoves = 57, .bestTime = "12:34"});
        if (!recordFiles) {
            fs::remove(dir.file("bigmove.dat"));
            fs::remove(dir.file("bigclock.dat"));
        }
        // No audio device: the bell goes to the terminal, where bells() counts it.
        return {.argv = {"./vorlith"}, .workdir = dir.path(), .audioDriver = "none"};
    }
};

struct KeyCase {
    const char* name;
    std::string key;
};
void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << c.name;
}
std::string caseName(const ::testing::TestParamInfo<KeyCase>& info) {
    return info.param.name;
}

// --- F1: help ---------------------------------------------------------------------

class HelpPage : public ::testing::TestWithParam<KeyCase> {};

TEST_P(HelpPage, ShowsTheHelpTextAndGivesBackTheUnchangedGameWithTheClockHeld) {
    const std::string& key = GetParam().key;
    Puzzle p;
    auto& s = p.session;
    ASSERT_TRUE(p.ready()) << s.dump();
    ASSERT_TRUE(p.waitForClockTick()) << s.dump();
    const Screen before = snapshot(s);
    const int clockBefore = *clockValue(s);
    const auto opened = e2e::Clock::now();
    s.send(key);
    ASSERT_TRUE(s.waitFor([&] { return helpShown(s) && s.cursorVisible(); })) << s.dump();

    for (int r = 1; r <= ROWS; ++r) {
        const std::string line = r <= 23 ? HELP_LINES[static_cast<std::size_t>(r - 1)] : "";
        EXPECT_EQ(s.pageRow(r), line + std::string(static_cast<std::size_t>(COLS) - line.size(), ' '))
            << "row " << r;
        for (int c = 1; c <= COLS; ++c) {
            EXPECT_EQ(s.pageBg(r, c), 0) << "row " << r << " col " << c;
            if (c <= static_cast<int>(line.size()) && line[static_cast<std::size_t>(c - 1)] != ' ') {
                EXPECT_EQ(s.pageFg(r, c), 2) << "row " << r << " col " << c;
            }
        }
    }
    // Just after "Press the F1 key to begin ".
    EXPECT_EQ(s.cursorRow(), 23);
    EXPECT_EQ(s.pageCursorCol(), 29);

    // Every other key rings the bell and leaves the help on view; F10 resets nothing.
    for (const std::string& other : {std::string("x"), keys::ESC, keys::RETURN, keys::UP, keys::F(2),
                                     keys::F(9), keys::F(10), keys::alt('2')}) {
        const int bells = s.bells();
        s.send(other);
        ASSERT_TRUE(s.waitFor([&] { return s.bells() > bells; })) << "no bell for a key on the help page\n"
                                                                  << s.dump();
        EXPECT_TRUE(helpShown(s)) << s.dump();
    }
    EXPECT_EQ(p.file("bigmove.dat"), movesRecord(57));
    EXPECT_EQ(p.file("bigclock.dat"), "12:34");

    // Time enough on the help page that a clock not held would show it.
    std::this_thread::sleep_until(opened + 4s);
    s.send(key);
    const auto playScreenBack = [&] {
        const auto clock = clockValue(s);
        return differences(before, snapshot(s), isClockCell).empty() && clock && *clock >= clockBefore &&
               *clock <= clockBefore + 2;
    };
    EXPECT_TRUE(s.waitFor(playScreenBack))
        << differences(before, snapshot(s), isClockCell) << "clock before " << clockBefore << "\n"
        << s.dump();
    EXPECT_FALSE(s.cursorVisible());
    EXPECT_EQ(s.pageFg(12, 33), 14);
}

INSTANTIATE_TEST_SUITE_P(Keys, HelpPage,
                         ::testing::Values(KeyCase{"f1", keys::F(1)}, KeyCase{"alt_1", keys::alt('1')}),
                         caseName);

// --- F2: the finished picture -----------------------------------------------------

class PicturePage : public ::testing::TestWithParam<KeyCase> {};

TEST_P(PicturePage, ShowsTheFinishedPictureAndGivesBackTheBoardWithItsHole) {
    const std::string& key = GetParam().key;
    Puzzle p;
    auto& s = p.session;
    ASSERT_TRUE(p.ready()) << s.dump();
    ASSERT_TRUE(p.waitForClockTick()) << s.dump();
    const Screen before = snapshot(s);
    const int clockBefore = *clockValue(s);
    s.send(key);
    const auto want = picturePage();
    EXPECT_TRUE(s.waitFor([&] { return fixtures::pageMismatches(s, want, 25).empty(); }))
        << fixtures::pageMismatches(s, want, 25) << s.dump();

    // F1 does not open the help from here: it only rings the bell.
    const int bells = s.bells();
    s.send(keys::F(1));
    ASSERT_TRUE(s.waitFor([&] { return s.bells() > bells; })) << s.dump();
    EXPECT_EQ(fixtures::pageMismatches(s, want, 25), "");

    s.send(key);
    EXPECT_TRUE(s.waitFor([&] {
        const auto clock = clockValue(s);
        return differences(before, snapshot(s), isClockCell).empty() && clock && *clock <= clockBefore + 2;
    })) << differences(before, snapshot(s), isClockCell)
        << s.dump();

    // The cursor still marks the hole: up slides the square below it.
    s.send(keys::UP);
    EXPECT_TRUE(s.waitFor([&] {
        return moveBox(s) == "   1" && showsSquare(s, HOLE, startColor(BELOW)) && showsHole(s, BELOW);
    })) << s.dump();
}

INSTANTIATE_TEST_SUITE_P(Keys, PicturePage,
                         ::testing::Values(KeyCase{"f2", keys::F(2)}, KeyCase{"alt_2", keys::alt('2')}),
                         caseName);

// --- F9: time-out -----------------------------------------------------------------

struct TimeOutCase {
    const char* name;
    std::string endKey;
    // What the key that ends the time-out goes on to do; frozen is the held clock.
    std::function<void(Puzzle&, int frozen)> then;
};
void PrintTo(const TimeOutCase& c, std::ostream* os) {
    *os << c.name;
}

// Back in play: the clock in yellow again, going on from where it stood.
bool clockGoesOnFrom(const e2e::Session& s, int frozen) {
    const auto clock = clockValue(s);
    return clock && *clock >= frozen && *clock <= frozen + 1 && s.pageFg(12, 33) == 14;
}

const TimeOutCase TIME_OUT_CASES[] = {
    {"arrow_makes_its_move", keys::RIGHT,
     [](Puzzle& p, int frozen) {
         auto& s = p.session;
         EXPECT_TRUE(s.waitFor([&] {
             return moveBox(s) == "   1" && showsSquare(s, HOLE, startColor(LEFT_OF)) &&
                    showsHole(s, LEFT_OF) && clockGoesOnFrom(s, frozen);
         })) << s.dump();
     }},
    {"f1_opens_the_help", keys::F(1),
     [](Puzzle& p, int frozen) {
         auto& s = p.session;
         ASSERT_TRUE(s.waitFor([&] { return helpShown(s); })) << s.dump();
         s.send(keys::F(1));
         EXPECT_TRUE(s.waitFor([&] {
             return moveBox(s) == "   0" && showsHole(s, HOLE) && clockGoesOnFrom(s, frozen);
         })) << s.dump();
     }},
    {"f10_is_not_acted_on", keys::F(10),
     [](Puzzle& p, int frozen) {
         auto& s = p.session;
         EXPECT_TRUE(s.waitFor([&] { return clockGoesOnFrom(s, frozen); })) << s.dump();
         EXPECT_EQ(s.pageText(11, 3, 5), "   57");
         EXPECT_EQ(p.file("bigmove.dat"), movesRecord(57));
         EXPECT_EQ(p.file("bigclock.dat"), "12:34");
     }},
    {"esc_leaves_for_the_menu", keys::ESC,
     [](Puzzle& p, int) {
         auto& s = p.session;
         EXPECT_TRUE(s.waitForPageText(2, 14, "TESSELMORAVINE")) << s.dump();
         EXPECT_EQ(fixtures::processExe(s.pid()), fixtures::builtProgram(ZEMBRAK));
     }},
};

class TimeOut : public ::testing::TestWithParam<TimeOutCase> {};

TEST_P(TimeOut, BlinksTheClockRedAndHoldsItUntilAKeyWhichThenCounts) {
    Puzzle p;
    auto& s = p.session;
    ASSERT_TRUE(p.ready()) << s.dump();
    s.send(keys::F(9));
    const auto began = e2e::Clock::now();

    std::optional<std::string> frozen;  // the text first seen in red
    bool red = false, hidden = false, moved = false;
    const auto allCells = [&](const std::function<bool(int col)>& test) {
        for (int c = 33; c <= 37; ++c)
            if (!test(c)) return false;
        return true;
    };
    const bool observed = s.waitFor(
        [&] {
            const std::string text = s.pageText(12, 33, 5);
            if (allCells([&](int c) { return s.pageFg(12, c) == 4 && s.pageBg(12, c) == 0; })) {
                red = true;
                if (!frozen) frozen = text;
            } else if (frozen && allCells([&](int c) { return s.pageFg(12, c) == s.pageBg(12, c); })) {
                hidden = true;
            }
            if (frozen && text != *frozen) moved = true;
            // Several blink phases, and long enough that a running clock would have moved.
            return red && hidden && e2e::Clock::now() - began >= 3s;
        },
        15s);
    ASSERT_TRUE(observed) << "red phase seen: " << red << ", hidden phase seen: " << hidden << "\n"
                          << s.dump();
    EXPECT_FALSE(moved) << "the clock text changed during the time-out";
    const auto frozenSeconds = clockValue(s);
    ASSERT_TRUE(frozenSeconds) << s.dump();

    s.send(GetParam().endKey);
    GetParam().then(p, *frozenSeconds);
}

INSTANTIATE_TEST_SUITE_P(EndingKeys, TimeOut, ::testing::ValuesIn(TIME_OUT_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// --- F10: reset of the records ----------------------------------------------------

struct ResetCase {
    const char* name;
    bool recordFiles;
    const char* movesShown;
    const char* clockShown;
    std::string key;
};
void PrintTo(const ResetCase& c, std::ostream* os) {
    *os << c.name;
}

const ResetCase RESET_CASES[] = {
    {"records_of_earlier_games", true, "   57", "12:34", keys::F(10)},
    // Created empty at start-up: a record of 0 and five NULs, shown blank.
    {"no_record_files_yet", false, "    0", "     ", keys::F(10)},
    {"alt_0", true, "   57", "12:34", keys::alt('0')},
};

class ResetRecords : public ::testing::TestWithParam<ResetCase> {};

TEST_P(ResetRecords, RewritesBothFilesAtOnceAndShowsThemWhilePlayGoesOn) {
    const ResetCase& c = GetParam();
    Puzzle p(c.recordFiles);
    auto& s = p.session;
    ASSERT_TRUE(p.ready()) << s.dump();
    EXPECT_EQ(s.pageText(11, 3, 5), c.movesShown);
    EXPECT_EQ(s.pageText(16, 3, 5), c.clockShown);
    ASSERT_TRUE(p.waitForClockTick()) << s.dump();
    const Screen before = snapshot(s);
    const int clockBefore = *clockValue(s);

    s.send(c.key);
    const auto recordsShown = [&] {
        if (s.pageText(11, 3, 5) != " 9999" || s.pageText(16, 3, 5) != "59:59") return false;
        for (int col = 3; col <= 7; ++col)
            if ((col > 3 && s.pageFg(11, col) != 14) || s.pageFg(16, col) != 14) return false;
        return true;
    };
    ASSERT_TRUE(s.waitFor(recordsShown)) << s.dump();
    // The files are written before the box shows them.
    EXPECT_EQ(p.file("bigmove.dat"), RESET_MOVES);
    EXPECT_EQ(p.file("bigclock.dat"), "59:59");
    EXPECT_EQ(differences(before, snapshot(s),
                          [](int r, int col) { return isClockCell(r, col) || isRecordCell(r, col); }),
              "");

    // Play goes on from the same hole, with the count and the clock running.
    s.send(keys::LEFT);
    EXPECT_TRUE(s.waitFor([&] {
        return moveBox(s) == "   1" && showsSquare(s, HOLE, startColor(RIGHT_OF)) && showsHole(s, RIGHT_OF);
    })) << s.dump();
    EXPECT_TRUE(s.waitFor([&] { return clockValue(s) > clockBefore; }, 5s)) << s.dump();
    EXPECT_TRUE(recordsShown());
}

INSTANTIATE_TEST_SUITE_P(Files, ResetRecords, ::testing::ValuesIn(RESET_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// --- the small puzzle ------------------------------------------------------------

namespace {
namespace small {

using namespace smallgame;

TEST(SmallPuzzle, HelpPeekTimeOutResetAndEsc) {
    Small p;
    auto& s = p.session;
    ASSERT_TRUE(p.playing()) << s.dump();
    const SmallBoard board;

    // F1: the small puzzle's own help text; only F1 closes it.
    s.send(keys::F(1));
    ASSERT_TRUE(s.waitForPageText(1, 1, "Press F2 to see the finished picture,")) << s.dump();
    EXPECT_EQ(s.pageText(23, 1, 26), "Press the F1 key to begin ");
    EXPECT_EQ(s.pageFg(1, 1), 2);
    EXPECT_TRUE(s.pageContains("The small puzzle keeps records of its")) << s.dump();
    s.send(keys::F(1));
    ASSERT_TRUE(p.shows(board, "   0")) << p.mismatches(board, "   0") << s.dump();

    // F2: the finished picture inside the frame alone; F2 returns.
    s.send(keys::F(2));
    std::vector<Span> picture = {
        {6, 16, "╔═════════╗", 8, 0}, {16, 16, "╚═════════╝", 8, 0}, {20, 29, "F2 = RETURN", 2, 0}};
    for (int r = 7; r <= 15; ++r) {
        picture.push_back({r, 16, "║", 8, 0});
        picture.push_back({r, 26, "║", 8, 0});
    }
    addBlocks(picture, fixtures::SMALL_PICTURE, 9);
    const auto peekRegion = [&] {
        std::string out;
        for (const Span& sp : picture) {
            int col = sp.col;
            for (const std::string& g : fixtures::codePoints(sp.text)) {
                const bool shown = g == "█" ? fixtures::solidColor(s, sp.row, col) == sp.fg
                                            : s.pageText(sp.row, col) == g &&
                                                  (g == " " || s.pageFg(sp.row, col) == sp.fg) &&
                                                  s.pageBg(sp.row, col) == sp.bg;
                if (!shown) out += "row " + std::to_string(sp.row) + " col " + std::to_string(col) + "\n";
                ++col;
            }
        }
        return out;
    };
    ASSERT_TRUE(s.waitFor([&] { return peekRegion().empty(); })) << peekRegion() << s.dump();
    EXPECT_EQ(s.pageText(5, 15), " ");  // no wall round the picture
    s.send(keys::F(2));
    ASSERT_TRUE(p.shows(board, "   0")) << p.mismatches(board, "   0") << s.dump();

    // F9: the clock stands still in blinking red until a key; that key is acted on.
    s.send(keys::F(9));
    ASSERT_TRUE(s.waitFor([&] { return s.pageFg(12, 33) == 4; })) << s.dump();
    SmallBoard moved = board;
    moved.slide("left");
    s.send(keys::LEFT);
    ASSERT_TRUE(p.shows(moved, "   1")) << p.mismatches(moved, "   1") << s.dump();

    // F10: both small records back to 9999 moves and 59:59, in the boxes and files.
    s.send(keys::F(10));
    ASSERT_TRUE(s.waitFor([&] { return s.pageText(11, 3, 5) == " 9999" && s.pageText(16, 3, 5) == "59:59"; }))
        << s.dump();
    EXPECT_TRUE(s.waitFor([&] { return p.dir.read("smlclock.dat") == "59:59"; }));
    EXPECT_EQ(p.dir.read("smlmove.dat"), fixtures::movesRecord(9999));
    p.expectLargeRecordsUntouched();

    // Esc: the menu, in the same process.
    s.send(keys::ESC);
    ASSERT_TRUE(s.waitForPageText(2, 14, "TESSELMORAVINE")) << s.dump();
    EXPECT_EQ(fixtures::processExe(s.pid()), fixtures::builtProgram(ZEMBRAK));
}

}  // namespace small
}  // namespace
