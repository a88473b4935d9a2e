// Winning, end to end: vorlith in a pseudo-terminal on a board one move from
// solved. The solving move, the celebration heard through SDL's disk driver and
// seen on the screen, the verdict, the choice, and the record files afterwards;
// brenquo's one-move win and its shorter celebration. One case of each puzzle sits
// through its whole celebration in real time (about 28 s for vorlith, 11 s for
// brenquo), tones and all; the verdicts' cases see it pass on the fast clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "console/platform.h"
#include "speaker/audio.h"
#include "tests/e2e/smallgame.h"
#include "tests/e2e/winaudio.h"
#include "tests/support/fastclock.h"
#include "tests/support/fixtures.h"
#include "tests/support/ptyharness.h"
#include "tests/support/samples.h"
#include "tests/support/screenparts.h"
#include "tests/support/vtscreen.h"

namespace {

using namespace std::chrono_literals;
namespace keys = e2e::keys;
namespace fs = std::filesystem;
using fixtures::cellCol;
using fixtures::cellRow;
using fixtures::Span;
using screenparts::clockShows;
using screenparts::twoRecordsScreen;
using screenparts::withFooter;
using namespace winaudio;

constexpr int CELLS = 25;
int pictureColor(int k) {
    return fixtures::PICTURE[static_cast<std::size_t>(k - 1)];
}

bool showsHole(const e2e::Session& s, int k) {
    return fixtures::solidColor(s, cellRow(k), cellCol(k)) == 0;
}

// The playing screen before the solving move: clock running, hole in cell 24.
bool solvable(const e2e::Session& s) {
    return clockShows(s) && s.pageText(20, 29, 9) == "F2 = PEEK" && showsHole(s, 24);
}
bool readyToSolve(e2e::Session& s) {
    return s.waitFor([&] { return solvable(s); }, 20s);
}

std::string blocks(int n) {
    return screenparts::repeat("█", n);
}

// Whether the page showed a text at row, col at any moment since output chunk
// `from`. The output is played again byte by byte on a screen of its own, so a
// frame that stood only for a moment, or came in one read with the next, counts.
bool everShown(const e2e::Session& s, std::size_t from, int row, int col, const std::string& text) {
    const auto cells = fixtures::codePoints(text);
    e2e::VtScreen screen(s.rows(), s.cols());
    const auto shows = [&] {
        for (std::size_t i = 0; i < cells.size(); ++i)
            if (screen.text(row, s.pageColumn(col + static_cast<int>(i))) != cells[i]) return false;
        return true;
    };
    const auto chunks = s.output();
    for (std::size_t i = 0; i < chunks.size(); ++i) {
        if (i < from) {
            screen.feed(chunks[i].bytes);
            continue;
        }
        for (char byte : chunks[i].bytes) {
            screen.feed(std::string_view(&byte, 1));
            if (shows()) return true;
        }
    }
    return false;
}

// --- the celebration on the screen -----------------------------------------------

// Every cell of the board a full block: in the picture's colours (the corner
// included), or in the blink's off phase all black.
bool boardBlinks(const e2e::Session& s, bool onPhase) {
    for (int k = 1; k <= CELLS; ++k) {
        const int r = cellRow(k), c = cellCol(k);
        if (s.pageText(r, c) != "█" || s.pageBg(r, c) != 0) return false;
        if (s.pageFg(r, c) != (onPhase ? pictureColor(k) : 0)) return false;
    }
    return true;
}

bool wholeScreenIs(const e2e::Session& s, int background) {
    for (int r = 1; r <= 25; ++r)
        for (int c = 1; c <= 40; ++c)
            if (s.pageBg(r, c) != background || s.pageText(r, c) != " ") return false;
    return true;
}

// Watches the celebration up to the verdict and returns the clock text it held:
// the time the verdict and the record files go by.
std::string watchCelebration(e2e::Session& s) {
    std::string clock;
    bool on = false, off = false;
    // The tone sweeps come first, about 13 s.
    EXPECT_TRUE(s.waitFor(
        [&] {
            if (boardBlinks(s, true) && !on) {
                on = true;
                clock = s.pageText(12, 33, 5);
            }
            off = off || boardBlinks(s, false);
            return on && off;
        },
        40s))
        << "blink phases seen: on " << on << ", off " << off << "\n"
        << s.dump();

    struct Flash {
        const char* name;
        int background;
        bool seen = false;
    };
    std::array<Flash, 4> flashes{{{"red", 4}, {"green", 2}, {"brown", 6}, {"blue", 1}}};
    EXPECT_TRUE(s.waitFor(
        [&] {
            for (Flash& f : flashes) f.seen = f.seen || wholeScreenIs(s, f.background);
            return std::all_of(flashes.begin(), flashes.end(), [](const Flash& f) { return f.seen; });
        },
        20s))
        <<
        [&] {
            std::string missing;
            for (const Flash& f : flashes)
                if (!f.seen) missing += std::string(f.name) + " ";
            return "colour pages not seen: " + missing;
        }()
        << "\n"
        << s.dump();
    return clock;
}

// The clock the game holds from the winning move, read while the finished picture
// blinks (both phases count: on the fast clock a phase is short).
std::string heldClock(e2e::Session& s) {
    std::string clock;
    EXPECT_TRUE(s.waitFor(
        [&] {
            if (boardBlinks(s, true) || boardBlinks(s, false)) clock = s.pageText(12, 33, 5);
            return !clock.empty();
        },
        40s))
        << s.dump();
    return clock;
}

// --- the verdict ------------------------------------------------------------------

std::vector<Span> movesRecordScreen() {
    return withFooter({
        {5, 8, blocks(27), 4, 0},
        {6, 8, " YOU HOLD THE MOVES RECORD ", 4, 3},
        {7, 8, blocks(27), 4, 0},
        {10, 6, "You solved the puzzle with the", 14, 0},
        {12, 7, "LEAST NUMBER of Moves, ever.", 14, 0},
        {16, 12, blocks(17), 1, 0},
        {17, 12, " CONGRATULATIONS ", 4, 2},
        {18, 12, blocks(17), 1, 0},
    });
}

// One move, and the time the clock showed.
std::vector<Span> wellDoneScreen(const std::string& clock) {
    return withFooter({
        {9, 14, blocks(11), 4, 0},
        {10, 14, " WELL DONE ", 2, 4},
        {11, 14, blocks(11), 4, 0},
        {15, 8, "That took you", 1, 0},
        {15, 21, " 1 ", 14, 0},
        {15, 24, " moves.", 1, 0},
        {17, 8, "TIME :", 1, 0},
        {17, 14, clock, 14, 0},
    });
}

// The verdict is complete when the cursor shows after the footer. It follows the
// last of the 40 colour pages, a third of a second apart (13 s in all).
bool verdictShown(e2e::Session& s, const std::vector<Span>& screen) {
    return s.waitFor(
        [&] {
            return fixtures::pageMismatches(s, screen, 25).empty() && s.cursorVisible() &&
                   s.cursorRow() == 23 && s.pageCursorCol() == 33;
        },
        30s);
}

// --- the recording ----------------------------------------------------------------

constexpr int SWEEP_TICKS = 2 * 116;
constexpr int BLINK_TONES = 7;

// Waits until something has sounded and stopped: the start-up tone is over, so
// the sweep that follows is a run of its own.
bool quietAfterSound(const std::string& path) {
    const auto deadline = e2e::Clock::now() + 10s;
    while (e2e::Clock::now() < deadline) {
        const auto rec = loadSoFar(path);
        const auto runs = samples::soundingSpans(rec);
        if (!runs.empty() && runs.back().end() + con::AUDIO_RATE / 50 <= rec.size()) return true;
        std::this_thread::sleep_for(20ms);
    }
    return false;
}

// The disk driver writes at the pace of real time: waits until what has sounded
// after the sweep is `enough`, with a little silence behind it.
std::vector<std::int16_t> recording(const std::string& path,
                                    const std::function<bool(const Runs& after)>& enough) {
    return recordingUntil(
        path,
        [&](samples::Samples rec) {
            const Runs after = afterSweep(rec);
            return !after.empty() && enough(after);
        },
        10s);
}

void expectHz(const char* what, double measured, double want) {
    expectNear(what, measured, want, "Hz");
}

void expectTicks(const char* what, const samples::Span& span, double wantTicks) {
    const double ticks = static_cast<double>(span.length) / tickSamples();
    expectNear(what, ticks, wantTicks, "ticks");
}

// The sweep up from 360 Hz to 1510 Hz and back, one tick a tone, then a short
// 2500 Hz tone after each of the seven passes of blinking squares.
void expectCelebrationTones(samples::Samples rec) {
    const double t = tickSamples();
    const samples::Span sweep = sweepOf(rec);
    ASSERT_GT(sweep.length, 0u) << "nothing sounded";
    expectTicks("sweep, all of it", sweep, SWEEP_TICKS);
    expectHz("sweep, first tick", hzOver(rec, sweep.start, 1), 360);
    // Ticks 115 and 116 are the top: the last tone up and the first tone down.
    expectHz("sweep, top (ticks 115-116)", hzOver(rec, sweep.start + static_cast<std::size_t>(115 * t), 2),
             1510);
    expectHz("sweep, last tick", hzOver(rec, sweep.end() - static_cast<std::size_t>(t), 1), 360);

    // The solving move sounds no 50 Hz tone of its own before the sweep.
    for (const samples::Span& run : samples::soundingSpans(rec)) {
        if (run.end() <= sweep.start) {
            EXPECT_GT(samples::frequency(rec, run, con::AUDIO_RATE), 100) << "a low tone before the sweep";
        }
    }

    // Seven tones of 4 ticks: back to back when the pause between two passes is
    // shorter than a tone, apart when it is longer; 28 ticks of 2500 Hz either way.
    const Runs after = spansAfter(rec, sweep);
    ASSERT_FALSE(after.empty()) << "no tones for the blinking squares";
    EXPECT_LE(after.size(), static_cast<std::size_t>(BLINK_TONES));
    for (const samples::Span& run : after)
        expectHz("blinking squares' tone", samples::frequency(rec, run, con::AUDIO_RATE), 2500);
    expectNear("blinking squares' tones, all", ticksOf(after), BLINK_TONES * 4.0, "ticks");
}

// --- the cases --------------------------------------------------------------------

struct Records {
    int bestMoves;
    std::string bestTime;
};
// What a new game directory starts with: the records as a reset leaves them.
const std::optional<Records> SHIPPED_RECORDS;

enum class Pace { RealTime, FastClock };

class Finish {
public:
    explicit Finish(const std::optional<Records>& records, bool record, Pace pace = Pace::RealTime)
        : session(start(dir, records, record, pace)) {}

    e2e::ScratchDir dir;
    e2e::Session session;

    static constexpr const char* AUDIO_FILE = "speaker.raw";

private:
    static e2e::Options start(const e2e::ScratchDir& dir, const std::optional<Records>& records, bool record,
                              Pace pace) {
        if (records) {
            fixtures::layOut(dir, {.start = fixtures::ONE_MOVE_FROM_SOLVED,
                                   .bestMoves = records->bestMoves,
                                   .bestTime = records->bestTime});
        } else {
            fixtures::layOut(dir, {.start = fixtures::ONE_MOVE_FROM_SOLVED});
            dir.copy("bigmove.dat", DATA_DIR "/initial/bigmove.dat");
            dir.copy("bigclock.dat", DATA_DIR "/initial/bigclock.dat");
        }
        e2e::Options o{.argv = {"./vorlith"}, .workdir = dir.path()};
        if (record) {
            o.audioDriver = "disk";
            o.env = {{"SDL_DISKAUDIOFILE", dir.file(AUDIO_FILE)}};
            o.unsetEnv = {"SDL_DISKAUDIODELAY"};  // the driver's own pace: real time
        }
        if (pace == Pace::FastClock) o.env = fastclock::fast(std::move(o.env));
        return o;
    }
};

TEST(Win, TwoRecordsAreCelebratedAndSavedAndReturnStartsAFreshGame) {
    const bool hear = con::audioBuiltIn();
    if (!hear) std::printf("built without SDL2: the celebration is silent, its tones are not measured\n");
    Finish f(SHIPPED_RECORDS, hear);
    auto& s = f.session;
    // 9999 moves and 59:59: any game beats both.
    ASSERT_EQ(f.dir.read("bigmove.dat"), std::string("\x0F\x27\x20\x20", 4)) << "the shipped moves record";
    ASSERT_EQ(f.dir.read("bigclock.dat"), "59:59") << "the shipped time record";
    ASSERT_TRUE(readyToSolve(s)) << s.dump();
    if (hear) {
        ASSERT_TRUE(quietAfterSound(f.dir.file(Finish::AUDIO_FILE))) << "the start-up tone was not heard";
    }

    s.send(keys::LEFT);
    EXPECT_TRUE(s.waitFor([&] { return s.pageText(22, 20, 4) == "   1"; })) << s.dump();
    const std::string clock = watchCelebration(s);
    ASSERT_EQ(clock.size(), 5u) << s.dump();
    ASSERT_TRUE(verdictShown(s, twoRecordsScreen()))
        << fixtures::pageMismatches(s, twoRecordsScreen(), 25) << s.dump();

    if (hear) {
        const auto rec = recording(f.dir.file(Finish::AUDIO_FILE), [](const Runs& after) {
            return ticksOf(after) >= BLINK_TONES * 4.0 - 0.5;
        });
        expectCelebrationTones(rec);
        const std::size_t runsBefore = spansAfter(rec, sweepOf(rec)).size();

        // A wrong key only rings the bell; the choice is asked again.
        s.send("x");
        const auto rang = recording(f.dir.file(Finish::AUDIO_FILE),
                                    [&](const Runs& after) { return after.size() > runsBefore; });
        const Runs after = spansAfter(rang, sweepOf(rang));
        ASSERT_EQ(after.size(), runsBefore + 1) << "no bell for a wrong key";
        expectHz("bell for a wrong key", samples::frequency(rang, after.back(), con::AUDIO_RATE),
                 con::BELL_HZ);
        EXPECT_TRUE(verdictShown(s, twoRecordsScreen())) << s.dump();
    }

    const std::size_t beforeReturn = s.output().size();
    s.send(keys::RETURN);
    // A fresh game in the same process: the board from the start, no moves, and
    // the records box showing what the game before saved.
    EXPECT_TRUE(s.waitFor(
        [&] {
            return solvable(s) && s.pageText(22, 20, 4) == "   0" && s.pageText(11, 3, 5) == "    1" &&
                   s.pageText(16, 3, 5) == clock;
        },
        20s))
        << s.dump();
    EXPECT_TRUE(everShown(s, beforeReturn, 12, 14, "Please Wait!"))
        << "no \"Please Wait!\" between the games";
    EXPECT_TRUE(s.running());
    EXPECT_EQ(fixtures::processExe(s.pid()), fixtures::builtProgram(VORLITH));
    EXPECT_EQ(f.dir.read("bigmove.dat"), std::string("\x01\x00\x20\x20", 4));
    EXPECT_EQ(f.dir.read("bigclock.dat"), clock);
}

struct EscCase {
    const char* name;
    int bestMoves;
    std::string bestTime;
    std::function<std::vector<Span>(const std::string& clock)> screen;
    bool movesSaved;  // bigclock.dat is left alone in both cases
};
void PrintTo(const EscCase& c, std::ostream* os) {
    *os << c.name;
}

const EscCase ESC_CASES[] = {
    // One move beats two; no time beats 00:00.
    {"moves_record_is_saved", 2, "00:00", [](const std::string&) { return movesRecordScreen(); }, true},
    // One move against a record of one is no record: well done, nothing saved.
    {"no_record_well_done", 1, "00:00", wellDoneScreen, false},
};

class WinThenEsc : public ::testing::TestWithParam<EscCase> {};

TEST_P(WinThenEsc, ShowsTheVerdictThenGoesToTheMenuWithTheRecordsSaved) {
    const EscCase& c = GetParam();
    Finish f(Records{c.bestMoves, c.bestTime}, false, Pace::FastClock);
    // Dated an hour back, so a file written again, even with the same bytes, shows it.
    const auto earlier = fs::file_time_type::clock::now() - 1h;
    for (const char* name : {"bigmove.dat", "bigclock.dat"}) fs::last_write_time(f.dir.file(name), earlier);
    auto& s = f.session;
    ASSERT_TRUE(readyToSolve(s)) << s.dump();
    s.send(keys::LEFT);
    const std::string clock = heldClock(s);
    ASSERT_EQ(clock.size(), 5u) << s.dump();
    const auto verdict = c.screen(clock);
    ASSERT_TRUE(verdictShown(s, verdict)) << fixtures::pageMismatches(s, verdict, 25) << s.dump();

    const std::size_t beforeEsc = s.output().size();
    s.send(keys::ESC);
    EXPECT_TRUE(s.waitForPageText(2, 14, "TESSELMORAVINE")) << s.dump();
    EXPECT_TRUE(everShown(s, beforeEsc, 10, 15, "Please Wait")) << "no \"Please Wait\" before the menu";
    EXPECT_EQ(fixtures::processExe(s.pid()), fixtures::builtProgram(ZEMBRAK));
    if (c.movesSaved) {
        EXPECT_EQ(f.dir.read("bigmove.dat"), fixtures::movesRecord(1));
    } else {
        EXPECT_EQ(f.dir.read("bigmove.dat"), fixtures::movesRecord(c.bestMoves));
        EXPECT_TRUE(fs::last_write_time(f.dir.file("bigmove.dat")) == earlier) << "bigmove.dat was written";
    }
    EXPECT_EQ(f.dir.read("bigclock.dat"), c.bestTime);
    EXPECT_TRUE(fs::last_write_time(f.dir.file("bigclock.dat")) == earlier) << "bigclock.dat was written";
}

INSTANTIATE_TEST_SUITE_P(Verdicts, WinThenEsc, ::testing::ValuesIn(ESC_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// --- the small puzzle ------------------------------------------------------------

namespace {
namespace small {

using namespace smallgame;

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
        const auto rec = recordingUntil(
            audio, [](samples::Samples r) { return ticksOf(afterSweep(r)) >= 11.5; }, 15s);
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

}  // namespace small
}  // namespace
