// brenquo, the small puzzle, end to end: started by the menu's choice 1 in the same
// process, its playing screen cell by cell at 80 and 40 columns, moves and
// refusals, its keys, and a one-move win heard through SDL's disk driver, with the
// record files afterwards and the large puzzle's left alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "console/platform.h"
#include "console/speaker/audio.h"
#include "tests/e2e/winaudio.h"
#include "tests/support/fixtures.h"
#include "tests/support/ptyharness.h"
#include "tests/support/samples.h"
#include "tests/support/screenparts.h"

namespace {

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
void addBlocks(std::vector<Span>& s, const fixtures::SmallColours& colours, int hole) {
    for (int k = 1; k <= 9; ++k)
        for (int r = 0; r < 3; ++r)
            s.push_back({smallCellRow(k) + r, smallCellCol(k), k == hole ? "   " : "███",
                         k == hole ? 0 : colours[static_cast<std::size_t>(k - 1)], 0});
}

// Everything brenquo's playing page shows. count is the move box's value, row 22
// from column 20.
std::vector<Span> playingScreen(const SmallBoard& board, const std::string& count,
                                const std::string& moves = "   45", const std::string& time = "02:13") {
    std::vector<Span> s;

    // The large puzzle's wall and, inside it, the double-line frame, dark grey.
    s.push_back({5, 15, repeat("█", 13), 8, 0});
    s.push_back({6, 15, "█╔═════════╗█", 8, 0});
    for (int r = 7; r <= 15; ++r) s.push_back({r, 15, "█║         ║█", 8, 0});
    s.push_back({16, 15, "█╚═════════╝█", 8, 0});
    s.push_back({17, 15, repeat("█", 13), 8, 0});
    addBlocks(s, board.colours, board.hole);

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

// --- start from the menu, and back --------------------------------------------------

TEST(SmallPuzzle, MenuChoiceOneStartsItInTheSameProcessAndEscGoesBack) {
    Small p(80, {}, "./zembrak");
    auto& s = p.session;
    ASSERT_TRUE(s.waitForPageText(10, 13, "1..SMALL PUZZLE")) << s.dump();
    const pid_t pid = s.pid();
    s.send("1");
    ASSERT_TRUE(p.playing()) << s.dump();
    EXPECT_EQ(p.mismatches(SmallBoard{}, "   0"), "") << s.dump();
    EXPECT_EQ(fixtures::processExe(pid), fixtures::builtProgram(BRENQUO));
    EXPECT_TRUE(s.running());

    s.send(keys::ESC);
    ASSERT_TRUE(s.waitForPageText(2, 14, "TESSELMORAVINE")) << s.dump();
    EXPECT_EQ(fixtures::processExe(pid), fixtures::builtProgram(ZEMBRAK));
    p.expectLargeRecordsUntouched();
}

// --- the playing screen and the moves ----------------------------------------------

class SmallScreen : public testing::TestWithParam<int> {};

TEST_P(SmallScreen, EveryCellInItsColoursThenMovesAndRefusals) {
    Small p(GetParam());
    auto& s = p.session;
    ASSERT_TRUE(p.playing()) << s.dump();
    SmallBoard board;
    ASSERT_TRUE(p.shows(board, "   0")) << p.mismatches(board, "   0") << s.dump();
    EXPECT_FALSE(s.cursorVisible());
    if (s.cols() >= 80) {
        // Each page cell is two terminal columns: a square's block fills both.
        const int row = smallCellRow(1), second = 2 * (smallCellCol(1) + 2);
        EXPECT_EQ(fixtures::solidColourAt(s, row, second), fixtures::SMALL_START[0]);
    }

    // From the middle: up twice (the second finds the hole in the bottom row and
    // is refused), then left twice (refused likewise), down and right. A refused
    // move changes nothing, so each is confirmed by the move after it.
    struct Step {
        const char* direction;
        std::string key;
        const char* count;
    };
    const Step steps[] = {{"up", keys::UP, "   1"},         {"up", keys::UP, "   1"},
                          {"left", keys::LEFT, "   2"},     {"left", keys::LEFT, "   2"},
                          {"down", keys::APP_DOWN, "   3"}, {"right", keys::APP_RIGHT, "   4"}};
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.direction) + " to count" + step.count);
        board.slide(step.direction);
        s.send(step.key);
        ASSERT_TRUE(p.shows(board, step.count)) << p.mismatches(board, step.count) << s.dump();
    }
    p.expectLargeRecordsUntouched();
}

INSTANTIATE_TEST_SUITE_P(Widths, SmallScreen, testing::Values(80, 40),
                         [](const auto& info) { return std::to_string(info.param) + "Columns"; });

// --- the keys ---------------------------------------------------------------------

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
                const bool shown = g == "█" ? fixtures::solidColour(s, sp.row, col) == sp.fg
                                            : s.pageText(sp.row, col) == g &&
                                                  (g == " " || s.pageFg(sp.row, col) == sp.fg) &&
                                                  s.pageBg(sp.row, col) == sp.bg;
                if (!shown)
                    out += "row " + std::to_string(sp.row) + " col " + std::to_string(col) + "\n";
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

// --- a one-move win, heard --------------------------------------------------------

using namespace winaudio;

bool nineBlocksBlink(const e2e::Session& s, bool onPhase) {
    for (int k = 1; k <= 9; ++k)
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                const int row = smallCellRow(k) + r, col = smallCellCol(k) + c;
                if (s.pageText(row, col) != "█" || s.pageBg(row, col) != 0) return false;
                if (s.pageFg(row, col) !=
                    (onPhase ? fixtures::SMALL_PICTURE[static_cast<std::size_t>(k - 1)] : 0))
                    return false;
            }
    return true;
}

TEST(SmallPuzzle, OneMoveWinIsCelebratedRecordedAndReturnStartsAnotherSmallGame) {
    const bool hear = con::audioBuiltIn();
    if (!hear) std::printf("built without SDL2: the celebration is silent, its tones are not measured\n");
    e2e::ScratchDir dir;
    fixtures::layOutSmall(dir, {.start = fixtures::SMALL_ONE_MOVE_FROM_SOLVED});
    dir.copy("smlmove.dat", DATA_DIR "/initial/smlmove.dat");  // 9999 moves, 59:59: any game beats both
    dir.copy("smlclock.dat", DATA_DIR "/initial/smlclock.dat");
    const auto earlier = fs::file_time_type::clock::now() - 1h;
    for (const char* name : {"bigmove.dat", "bigclock.dat"}) fs::last_write_time(dir.file(name), earlier);
    const std::string audio = dir.file("speaker.raw");
    e2e::Options o{.argv = {"./brenquo"}, .workdir = dir.path()};
    if (hear) {
        o.audioDriver = "disk";
        o.env = {{"SDL_DISKAUDIOFILE", audio}};
        o.unsetEnv = {"SDL_DISKAUDIODELAY"};
    }
    e2e::Session s(o);
    SmallBoard board{fixtures::SMALL_ONE_MOVE_FROM_SOLVED, 8};
    ASSERT_TRUE(s.waitFor(
        [&] {
            return clockShows(s) &&
                   fixtures::pageMismatches(s, playingScreen(board, "   0", " 9999", "59:59"), 25).empty();
        },
        20s))
        << s.dump();
    if (hear) {
        // The start-up tone is over, so the sweep will be a run of its own.
        recordingUntil(
            audio, [](samples::Samples rec) { return !samples::soundingSpans(rec).empty(); }, 15s);
    }

    s.send(keys::LEFT);
    EXPECT_TRUE(s.waitFor([&] { return s.pageText(22, 20, 4) == "   1"; })) << s.dump();
    std::string clock;
    bool on = false, off = false;
    EXPECT_TRUE(s.waitFor(
        [&] {
            if (!on && nineBlocksBlink(s, true)) {
                on = true;
                clock = s.pageText(12, 33, 5);
            }
            off = off || nineBlocksBlink(s, false);
            return on && off;
        },
        20s))
        << "blink phases seen: on " << on << ", off " << off << "\n"
        << s.dump();
    int flashes = 0, last = -1;
    EXPECT_TRUE(s.waitFor(
        [&] {
            const int bg = s.pageBg(1, 1);
            if (bg != last && (bg == 4 || bg == 2 || bg == 6 || bg == 1) && s.pageText(12, 14) == " ")
                ++flashes;
            last = bg;
            return fixtures::pageMismatches(s, twoRecordsScreen(), 25).empty();
        },
        20s))
        << fixtures::pageMismatches(s, twoRecordsScreen(), 25) << s.dump();
    EXPECT_GT(flashes, 0) << "no solid colour page seen";
    ASSERT_EQ(clock.size(), 5u);

    if (hear) {
        const auto rec =
            recordingUntil(audio, [](samples::Samples r) { return ticksOf(afterSweep(r)) >= 11.5; }, 15s);
        const samples::Span sweep = sweepOf(rec);
        ASSERT_GT(sweep.length, 0u) << "nothing sounded";
        const double t = tickSamples();
        expectNear("sweep, all of it", static_cast<double>(sweep.length) / t, 78, "ticks");
        expectNear("sweep, first tick", hzOver(rec, sweep.start, 1), 360, "Hz");
        expectNear("sweep, tick 10", hzOver(rec, sweep.start + static_cast<std::size_t>(9 * t), 1), 630,
                   "Hz");
        expectNear("sweep, top (ticks 39-40)", hzOver(rec, sweep.start + static_cast<std::size_t>(38 * t), 2),
                   1500, "Hz");
        expectNear("sweep, tick 50", hzOver(rec, sweep.start + static_cast<std::size_t>(49 * t), 1), 1200,
                   "Hz");
        expectNear("sweep, last tick", hzOver(rec, sweep.end() - static_cast<std::size_t>(t), 1), 360, "Hz");
        const auto after = afterSweep(rec);
        ASSERT_FALSE(after.empty()) << "no tones for the blinking squares";
        EXPECT_LE(after.size(), 3u);
        for (const samples::Span& run : after)
            expectNear("blinking squares' tone", samples::frequency(rec, run, con::AUDIO_RATE), 2500, "Hz");
        expectNear("blinking squares' tones, all", ticksOf(after), 12, "ticks");
    }

    s.send(keys::RETURN);
    // Another small game in the same process, showing the records just saved.
    const SmallBoard fresh{fixtures::SMALL_ONE_MOVE_FROM_SOLVED, 8};
    EXPECT_TRUE(s.waitFor(
        [&] {
            return clockShows(s) &&
                   fixtures::pageMismatches(s, playingScreen(fresh, "   0", "    1", clock), 25).empty();
        },
        20s))
        << fixtures::pageMismatches(s, playingScreen(fresh, "   0", "    1", clock), 25) << s.dump();
    EXPECT_EQ(fixtures::processExe(s.pid()), fixtures::builtProgram(BRENQUO));
    EXPECT_EQ(dir.read("smlmove.dat"), std::string("\x01\x00\x20\x20", 4));
    EXPECT_EQ(dir.read("smlclock.dat"), clock);
    EXPECT_EQ(dir.read("bigmove.dat"), fixtures::LARGE_MOVES_RECORD);
    EXPECT_EQ(dir.read("bigclock.dat"), fixtures::LARGE_TIME_RECORD);
    for (const char* name : {"bigmove.dat", "bigclock.dat"})
        EXPECT_TRUE(fs::last_write_time(dir.file(name)) == earlier) << name << " was written";
}

}  // namespace
