// The end of a game for both puzzles: the win test, the celebration (tones,
// blinking squares, colour pages), the verdict screens and the files written after
// the choice.
#include <signal.h>
#include <sys/resource.h>

#include <cmath>
#include <functional>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/puzzle_fixture.h"
#include "tests/support/small_fixture.h"
#include "tests/unit/puzzle/win_helpers.h"

namespace puzzle::testing {
namespace {

using fake::Micros;
using fake::MS;
using fake::SECOND;

constexpr int ALLOWED[] = {1, 2, 3, 4, 5, 6, 7, 9, 11, 12, 14, 15};
constexpr int CORNER_COLOR = 14;  // the picture's colour for the hole's cell

std::vector<int> pictureColors() {
    std::vector<int> c;
    for (int k = 1; k <= 25; ++k) c.push_back(ALLOWED[(k - 1) % 12]);
    c[24] = CORNER_COLOR;
    return c;
}

// The picture, and a start one left arrow from it: the hole in cell 24 and the
// square of cell 24 in the corner, drawn with another character than the picture's.
std::string oneMovePatterns() {
    const std::vector<int> picture = pictureColors();
    std::vector<Square> start;
    for (int k = 1; k <= 25; ++k) start.push_back({219, static_cast<unsigned char>(picture[k - 1])});
    start[23] = {219, HOLE_MARK};
    start[24] = {'X', static_cast<unsigned char>(picture[23])};
    return patternFile({recordOfColors(picture), makeRecord(start)});
}

const std::string REC_2 = bytes({0x02, 0x00, 0x20, 0x20});
const std::string T_0115 = "01:15";
const std::string T_0116 = "01:16";
const std::string T_5959 = "59:59";

// --- the verdict screens, as the player sees them --------------------------------

struct Text {
    int row, col, fg, bg;
    std::string text;
};
using Screen = std::vector<Text>;

std::string blocks(int n) {
    return std::string(static_cast<std::size_t>(n), '\xDB');
}

enum class Verdict { TwoRecords, MovesRecord, SpeedRecord, WellDone };

Screen verdictScreen(Verdict v, const std::string& moves, const std::string& time) {
    Screen s;
    switch (v) {
        case Verdict::TwoRecords:
            s = {{5, 8, 4, 0, blocks(24)},
                 {7, 8, 4, 0, blocks(24)},
                 {6, 8, 4, 2, "  YOU HOLD TWO RECORDS  "},
                 {10, 3, 14, 0, "You used the LEAST NUMBER of Moves"},
                 {12, 7, 14, 0, "and solved the puzzle in the"},
                 {14, 11, 14, 0, "FASTEST TIME EVER!!"},
                 {16, 12, 1, 0, blocks(17)},
                 {18, 12, 1, 0, blocks(17)},
                 {20, 12, 1, 0, blocks(17)},
                 {17, 12, 4, 1, " CONGRATULATIONS "},
                 {19, 12, 4, 1, " CONGRATULATIONS "}};
            break;
        case Verdict::MovesRecord:
            s = {{5, 8, 4, 0, blocks(27)},
                 {7, 8, 4, 0, blocks(27)},
                 {6, 8, 4, 3, " YOU HOLD THE MOVES RECORD "},
                 {10, 6, 14, 0, "You solved the puzzle with the"},
                 {12, 7, 14, 0, "LEAST NUMBER of Moves, ever."},
                 {16, 12, 1, 0, blocks(17)},
                 {18, 12, 1, 0, blocks(17)},
                 {17, 12, 4, 2, " CONGRATULATIONS "}};
            break;
        case Verdict::SpeedRecord:
            s = {{5, 8, 4, 0, blocks(27)},
                 {7, 8, 4, 0, blocks(27)},
                 {6, 8, 4, 2, " YOU HOLD THE SPEED RECORD "},
                 {10, 7, 14, 0, "You solved the puzzle in the"},
                 {12, 11, 14, 0, "FASTEST TIME, ever."},
                 {16, 12, 1, 0, blocks(17)},
                 {18, 12, 1, 0, blocks(17)},
                 {17, 12, 4, 1, " CONGRATULATIONS "}};
            break;
        case Verdict::WellDone:
            s = {{9, 14, 4, 0, blocks(11)},  {10, 14, 2, 4, " WELL DONE "},
                 {11, 14, 4, 0, blocks(11)}, {15, 8, 1, 0, "That took you"},
                 {15, 21, 14, 0, moves},     {15, 21 + static_cast<int>(moves.size()), 1, 0, " moves."},
                 {17, 8, 1, 0, "TIME :"},    {17, 14, 14, 0, time}};
            break;
    }
    s.push_back({22, 15, 2, 0, "Esc for MENU"});
    s.push_back({23, 8, 2, 0, "RETURN key to PLAY AGAIN "});
    return s;
}

// Page 0 as cleared in 7 on 0 and then written with the texts.
std::vector<con::Cell> render(const Screen& screen) {
    std::vector<con::Cell> cells(25 * 40, con::Cell{32, 7});
    for (const Text& t : screen)
        for (std::size_t i = 0; i < t.text.size(); ++i)
            cells[static_cast<std::size_t>((t.row - 1) * 40 + t.col - 1) + i] =
                con::Cell{static_cast<std::uint8_t>(t.text[i]), static_cast<std::uint8_t>(t.bg * 16 + t.fg)};
    return cells;
}

// --- fixtures ---------------------------------------------------------------------

struct WinTest : TimedFixture<PuzzleFixture> {
    WinTest() : TimedFixture(LARGE_PUZZLE) {}

    void expectPage(const Screen& expected) {
        const std::vector<con::Cell> want = render(expected);
        for (int row = 1; row <= 25; ++row)
            for (int col = 1; col <= 40; ++col) {
                const con::Cell& w = want[static_cast<std::size_t>((row - 1) * 40 + col - 1)];
                EXPECT_EQ(ch(PLAY_PAGE, row, col), w.ch) << row << "," << col;
                EXPECT_EQ(attr(PLAY_PAGE, row, col), w.attr) << row << "," << col;
            }
    }

    // A game solved by a left arrow after `seconds`, with the given record files.
    void solvedGame(long seconds, const std::string* moveFile, const std::string* timeFile) {
        writePatterns(oneMovePatterns());
        if (moveFile) dir.write("bigmove.dat", *moveFile);
        if (timeFile) dir.write("bigclock.dat", *timeFile);
        fp.keys.left(seconds * SECOND);
    }
};

// --- the win test -------------------------------------------------------------------

struct BoardCase {
    const char* name;
    std::function<void(con::Console&, Game&)> change;  // applied to a solved board
    bool solved;
};

struct WinTestOfBoard : WinTest, ::testing::WithParamInterface<BoardCase> {
    // The finished picture drawn as a board, the hole in the corner.
    void drawSolvedBoard() {
        preparePlayPage();
        const std::vector<int> picture = pictureColors();
        for (int k = 1; k <= 25; ++k) {
            game->targetColors[k] = picture[static_cast<std::size_t>(k - 1)];
            console->setCursor(cellRow(k), cellCol(k));
            console->setColors(k == 25 ? 0 : picture[static_cast<std::size_t>(k - 1)], 0);
            console->printText("\xDB");
        }
        console->setColors(2, 0);
    }
};

void put(con::Console& con, int k, int attribute, const char* ch = "\xDB") {
    con.setCursor(cellRow(k), cellCol(k));
    con.setColors(attribute % 16 + (attribute & 128 ? 16 : 0), attribute / 16 % 8);
    con.printText(ch);
}

TEST_P(WinTestOfBoard, ComparesOnlyAttributesWithTheHoleInTheCorner) {
    const BoardCase& c = GetParam();
    drawSolvedBoard();
    c.change(*console, *game);
    game->board = boardOnPage(screen(), game->kind);
    if (c.solved) {
        // The end sequence follows and waits for the choice, which never comes.
        EXPECT_THROW(game->testForWin(), fake::KeysExhausted) << c.name;
        EXPECT_EQ(tonesFrom(0).size(), 232u + 7u) << c.name;
    } else {
        EXPECT_NO_THROW(game->testForWin()) << c.name;
        EXPECT_TRUE(fp.audio.tones.empty()) << c.name;
        EXPECT_EQ(screen().visiblePage(), PLAY_PAGE);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Boards, WinTestOfBoard,
    ::testing::Values(
        BoardCase{"solved", [](con::Console&, Game&) {}, true},
        BoardCase{"corner holds a square", [](con::Console& con, Game&) { put(con, 25, 5); }, false},
        BoardCase{"corner holds the target colour",
                  [](con::Console& con, Game&) { put(con, 25, CORNER_COLOR); }, false},
        BoardCase{"one square off", [](con::Console& con, Game&) { put(con, 7, 12); }, false},
        BoardCase{"last square off", [](con::Console& con, Game&) { put(con, 24, 1); }, false},
        BoardCase{"first square blinks",
                  [](con::Console& con, Game& g) { put(con, 1, 128 + g.targetColors[1]); }, false},
        BoardCase{"square on a background",
                  [](con::Console& con, Game& g) { put(con, 5, 16 + g.targetColors[5]); }, false},
        BoardCase{"other characters",
                  [](con::Console& con, Game& g) {
                      for (int k = 1; k <= 24; ++k) put(con, k, g.targetColors[k], "A");
                  },
                  true},
        // Cells 1 and 13 have one colour: their squares are interchangeable.
        BoardCase{"two squares of one colour exchanged",
                  [](con::Console& con, Game& g) {
                      put(con, 1, g.targetColors[1], "\xB1");
                      put(con, 13, g.targetColors[13], "\xB2");
                  },
                  true},
        BoardCase{"hole drawn as a blank", [](con::Console& con, Game&) { put(con, 25, 0, " "); }, true},
        BoardCase{"corner target not consulted", [](con::Console&, Game& g) { g.targetColors[25] = 9; },
                  true}),
    [](const ::testing::TestParamInfo<BoardCase>& info) {
        std::string n;
        for (const char* p = info.param.name; *p; ++p) n += *p == ' ' ? '_' : *p;
        return n;
    });

// --- the whole end sequence -----------------------------------------------------------

TEST_F(WinTest, SolvingMoveRunsTheWholeEndSequence) {
    solvedGame(75, &REC_9999, &T_5959);
    ASSERT_EQ(run(), "keys");
    const Micros solved = 75 * SECOND;
    const std::vector<int> target = pictureColors();

    // Tones: the sweeps up and down, then one 2500 Hz tone per pass of blinking
    // squares; no 50 Hz tone after the solving move.
    const std::vector<fake::ToneEvent> tones = tonesFrom(solved);
    ASSERT_EQ(tones.size(), 232u + 7u);
    expectCelebrationTones(tones, solved, 116, 10, 7);  // 360 Hz up to 1510 Hz and down
    const fake::ToneEvent& lastSweep = tones[231];
    const Micros flashStart = tones[238].t0;

    // The blinking squares: the whole picture, the corner included.
    const std::vector<con::Frame> blinking = blinkingFrames(display, lastSweep.t0, flashStart);
    for (const con::Frame& f : blinking) {
        for (int k = 1; k <= 25; ++k) {
            EXPECT_EQ(f.at(cellRow(k), cellCol(k)).ch, FULL_BLOCK) << k;
            EXPECT_EQ(f.at(cellRow(k), cellCol(k)).attr, 128 + target[static_cast<std::size_t>(k - 1)]) << k;
        }
    }
    EXPECT_GT(blinking.size(), 0u);

    // The colour pages, a third of a second each: red, green, brown, blue, ten
    // times over. The first is selected twice and the last gives way to the
    // verdict at once, so 39 changes reach the screen, over 40 pauses.
    const auto [flashes, i] = colorPages(display, flashStart);
    ASSERT_EQ(flashes.size(), 39u);
    for (std::size_t n = 0; n < flashes.size(); ++n) {
        EXPECT_EQ(flashes[n].second, COLOR_PAGE_ORDER[n % 4]) << n;
        EXPECT_EQ(flashes[n].first, flashStart + static_cast<Micros>(n == 0 ? 0 : n + 1) * PAUSE_334_MS) << n;
    }
    ASSERT_LT(i, display.shown.size());
    EXPECT_EQ(display.shown[i].first, flashStart + 40 * PAUSE_334_MS);
    // No second, from the solving move to the verdict, holds more than three
    // changes of the whole screen.
    EXPECT_EQ(fake::mostInOneSecond(fake::pageChanges(display.shown, solved)), 3);

    // The verdict, the cursor after its footer, and nothing saved before the choice.
    expectPage(verdictScreen(Verdict::TwoRecords, "", ""));
    EXPECT_TRUE(screen().cursorVisible());
    EXPECT_EQ(screen().cursorStartLine(), 2);
    EXPECT_EQ(screen().cursorEndLine(), 10);
    EXPECT_EQ(console->cursorRow(), 23);
    EXPECT_EQ(console->cursorCol(), 33);
    EXPECT_EQ(dir.read("bigmove.dat"), REC_9999);
    EXPECT_EQ(dir.read("bigclock.dat"), "59:59");
}

struct VerdictCase {
    const char* name;
    const std::string* moveFile;  // null: no file
    const std::string* timeFile;
    bool resetFirst;
    Verdict verdict;
};

struct VerdictOf : WinTest, ::testing::WithParamInterface<VerdictCase> {};

TEST_P(VerdictOf, OneMoveInOneMinuteFifteen) {
    const VerdictCase& c = GetParam();
    writePatterns(oneMovePatterns());
    if (c.moveFile) dir.write("bigmove.dat", *c.moveFile);
    if (c.timeFile) dir.write("bigclock.dat", *c.timeFile);
    if (c.resetFirst) {
        fp.keys.fn(10, 5 * SECOND);
        fp.keys.left(70 * SECOND);
    } else {
        fp.keys.left(75 * SECOND);
    }
    const std::string moveBefore = c.resetFirst ? REC_9999 : c.moveFile ? *c.moveFile : "";
    const std::string timeBefore = c.resetFirst ? T_5959 : c.timeFile ? *c.timeFile : "";

    ASSERT_EQ(run(), "keys");
    ASSERT_EQ(game->clock.elapsedText, "01:15");
    ASSERT_EQ(game->moveCount, 1);
    expectPage(verdictScreen(c.verdict, " 1 ", "01:15"));
    EXPECT_EQ(dir.read("bigmove.dat"), moveBefore);
    EXPECT_EQ(dir.read("bigclock.dat"), timeBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Records, VerdictOf,
    ::testing::Values(VerdictCase{"fresh_files", nullptr, nullptr, false, Verdict::WellDone},
                      VerdictCase{"both_equal", &REC_1, &T_0115, false, Verdict::WellDone},
                      VerdictCase{"moves_beaten_time_equal", &REC_2, &T_0115, false, Verdict::MovesRecord},
                      VerdictCase{"moves_equal_time_beaten", &REC_1, &T_0116, false, Verdict::SpeedRecord},
                      VerdictCase{"both_beaten", &REC_9999, &T_5959, false, Verdict::TwoRecords},
                      VerdictCase{"reset_earlier_in_this_run", nullptr, nullptr, true, Verdict::TwoRecords}),
    [](const ::testing::TestParamInfo<VerdictCase>& info) { return std::string(info.param.name); });

// --- the choice -------------------------------------------------------------------------

// A blinking colour (16 to 31) in the picture's hole cell, which the win test does
// not look at: the game is won, the records it set are saved, and the first pass
// of blinking squares hands setColors a foreground above 31, so the trap ends the
// program; no verdict, no choice.
TEST_F(WinTest, ABlinkingColourInThePicturesHoleCellEndsTheCelebrationThroughTheTrap) {
    std::vector<int> picture = pictureColors();
    picture[24] = 27;
    std::vector<Square> start;
    for (int k = 1; k <= 25; ++k) start.push_back({219, static_cast<unsigned char>(picture[k - 1])});
    start[23] = {219, HOLE_MARK};
    start[24] = {219, static_cast<unsigned char>(picture[23])};
    writePatterns(patternFile({recordOfColors(picture), makeRecord(start)}));
    dir.write("bigmove.dat", REC_9999);
    dir.write("bigclock.dat", T_5959);
    fp.keys.left(75 * SECOND);
    fp.keys.esc(60 * SECOND);  // never read: there is no verdict to leave
    ASSERT_EQ(run(), "end");
    EXPECT_EQ(game->moveCount, 1);
    EXPECT_EQ(dir.read("bigmove.dat"), REC_1);
    EXPECT_EQ(dir.read("bigclock.dat"), "01:15");
}

TEST_F(WinTest, EscSavesTheRecordsAndStartsTheMenu) {
    solvedGame(75, &REC_9999, &T_5959);
    fp.keys.esc(60 * SECOND);
    ASSERT_EQ(run(), "zembrak");
    EXPECT_EQ(dir.read("bigmove.dat"), REC_1);
    EXPECT_EQ(dir.read("bigclock.dat"), "01:15");

    // A cleared page in the footer's colours, and the message in blinking yellow.
    std::vector<con::Cell> want(25 * 40, con::Cell{32, 2});
    for (std::size_t n = 0; n < 11; ++n)
        want[9 * 40 + 14 + n] = con::Cell{static_cast<std::uint8_t>("Please Wait"[n]), 142};
    for (int row = 1; row <= 25; ++row)
        for (int col = 1; col <= 40; ++col) {
            EXPECT_EQ(ch(PLAY_PAGE, row, col), want[static_cast<std::size_t>((row - 1) * 40 + col - 1)].ch);
            EXPECT_EQ(attr(PLAY_PAGE, row, col),
                      want[static_cast<std::size_t>((row - 1) * 40 + col - 1)].attr);
        }
    const fake::ToneEvent last = fp.audio.nonBells().back();
    EXPECT_EQ(last.hz, 1500);
    EXPECT_EQ(last.t1 - last.t0, ticks(10));
    EXPECT_EQ(last.t0, 135 * SECOND);
    EXPECT_FALSE(screen().cursorVisible());
    EXPECT_EQ(fp.launcher.started, std::vector<std::string>{"zembrak"});
}

TEST_F(WinTest, ReturnSavesTheRecordsAndStartsAnotherGame) {
    solvedGame(75, &REC_2, &T_0115);
    fp.keys.enter(60 * SECOND);
    ASSERT_EQ(run(), "vorlith");
    EXPECT_EQ(dir.read("bigmove.dat"), REC_1);
    EXPECT_EQ(dir.read("bigclock.dat"), "01:15");
    for (int row = 1; row <= 25; ++row)
        for (int col = 1; col <= 40; ++col) {
            EXPECT_EQ(ch(PLAY_PAGE, row, col), ' ');
            EXPECT_EQ(attr(PLAY_PAGE, row, col), 7);
        }
    EXPECT_EQ(screen().activePage(), PLAY_PAGE);
    EXPECT_EQ(screen().visiblePage(), PLAY_PAGE);
    EXPECT_FALSE(screen().cursorVisible());
    EXPECT_EQ(tonesFrom(135 * SECOND).size(), 0u);
    EXPECT_EQ(fp.launcher.started, std::vector<std::string>{"vorlith"});
}

TEST_F(WinTest, OtherKeysAtTheChoiceOnlyRingTheBell) {
    solvedGame(75, nullptr, nullptr);
    fp.keys.typeChar('x', 60 * SECOND);
    fp.keys.fn(1, SECOND);
    fp.keys.up(SECOND);
    fp.keys.fn(5, SECOND);
    ASSERT_EQ(run(), "keys");
    EXPECT_EQ(fp.audio.bellCount(), 4);
    expectPage(verdictScreen(Verdict::WellDone, " 1 ", "01:15"));
    EXPECT_TRUE(screen().cursorVisible());
    EXPECT_EQ(screen().cursorStartLine(), 2);
    EXPECT_EQ(screen().cursorEndLine(), 10);
    EXPECT_EQ(dir.read("bigmove.dat"), "");
    EXPECT_EQ(dir.read("bigclock.dat"), "");
}

// --- a won game is never lost -------------------------------------------------------------

// The session ends from outside (a closed terminal or window, a signal) at some
// moment of the end sequence: what the choice would have saved is saved first,
// and the program ends with status 1, as on a hang-up.
struct EndCase {
    const char* name;
    Micros after;  // from the solving move
};

// Sets the file-size limit (with SIGXFSZ ignored, a write beyond it only fails); returns the old one.
rlimit fileSizeLimit(rlim_t bytes) {
    signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit now = old;
    now.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &now);
    return old;
}

void PrintTo(const EndCase& c, std::ostream* os) {
    *os << c.name;
}

struct WonGameEnded : WinTest, ::testing::WithParamInterface<EndCase> {};

TEST_P(WonGameEnded, SavesWhatTheChoiceWouldHaveSaved) {
    solvedGame(75, &REC_9999, &T_5959);
    fp.keys.esc(3600 * SECOND);  // never reached
    fp.keys.hangUpAt = 75 * SECOND + GetParam().after;
    ASSERT_EQ(run(), "end");
    EXPECT_EQ(dir.read("bigmove.dat"), REC_1);
    EXPECT_EQ(dir.read("bigclock.dat"), "01:15");
    EXPECT_TRUE(fp.launcher.started.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Moments, WonGameEnded,
    ::testing::Values(EndCase{"first_sweep_tone", 1}, EndCase{"falling_sweep", 9 * SECOND},
                      EndCase{"blinking_squares", 14 * SECOND}, EndCase{"color_pages", 17 * SECOND},
                      EndCase{"verdict", 60 * SECOND}),
    [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

// A front end that may be closed without a word (a browser tab) has the beaten
// records saved the moment the board is solved, and the verdict still shows them
// beaten; every other front end saves at the choice or the end.
struct SaveAtOnceCase {
    const char* name;
    bool atOnce;
    const std::string* moveFile;  // at the verdict, before any choice
    std::string timeFile;
};
void PrintTo(const SaveAtOnceCase& c, std::ostream* os) {
    *os << c.name;
}
struct SavedAtOnce : WinTest, ::testing::WithParamInterface<SaveAtOnceCase> {};

TEST_P(SavedAtOnce, TheBeatenRecordsAreOnFileAtTheVerdict) {
    solvedGame(75, &REC_9999, &T_5959);
    console->setSaveAtOnce(GetParam().atOnce);
    fp.keys.typeChar('x', 60 * SECOND);  // the bell at the verdict, then the keys run out
    ASSERT_EQ(run(), "keys");
    expectPage(verdictScreen(Verdict::TwoRecords, " 1 ", "01:15"));
    EXPECT_EQ(dir.read("bigmove.dat"), *GetParam().moveFile);
    EXPECT_EQ(dir.read("bigclock.dat"), GetParam().timeFile);
}

INSTANTIATE_TEST_SUITE_P(FrontEnds, SavedAtOnce,
                         ::testing::Values(SaveAtOnceCase{"page", true, &REC_1, "01:15"},
                                           SaveAtOnceCase{"terminal_and_window", false, &REC_9999, "59:59"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WinTest, AnEndedSessionStatusIsOneAndNothingIsSavedBeforeTheWin) {
    solvedGame(75, &REC_9999, &T_5959);
    fp.keys.hangUpAt = 30 * SECOND;
    std::optional<int> status;
    try {
        game->startUp();
    } catch (const fake::ProgramEnded& e) {
        status = e.status;
    }
    EXPECT_EQ(status, 1);
    EXPECT_EQ(dir.read("bigmove.dat"), REC_9999);
    EXPECT_EQ(dir.read("bigclock.dat"), "59:59");
}

// A save that fails while the session ends is not retried and prompts nobody:
// the program still ends, at once.
TEST_F(WinTest, ASaveThatFailsAsTheSessionEndsDoesNotHoldTheEnd) {
    solvedGame(75, &REC_9999, &T_5959);
    fp.keys.hangUpAt = 80 * SECOND;
    // No file may grow past 0 bytes, so every record write fails (EFBIG).
    const rlimit before = fileSizeLimit(0);
    const std::string ended = run();
    fileSizeLimit(before.rlim_cur);
    ASSERT_EQ(ended, "end");
    EXPECT_EQ(fp.clock.now(), 80 * SECOND);
    EXPECT_EQ(dir.read("bigmove.dat"), REC_9999);
    EXPECT_EQ(fp.audio.bellCount(), 0);  // no error message either
}

// --- the hour rule ----------------------------------------------------------------

// The clock text has no hours, so a game of an hour or more shows only its minutes
// and seconds past the full hour. Such a game is never a time record, whatever its
// text: every text below beats the record on the file, so only the game's length
// can stop it. (No clock of this game writes 60:00; a record file may hold it.)
const std::string T_6000 = "60:00";

struct HourCase {
    long seconds;
    std::string shown;  // the clock text at the solving move
    Verdict verdict;
    std::string timeAfter;  // "bigclock.dat" after Esc
};
void PrintTo(const HourCase& c, std::ostream* os) {
    *os << c.seconds << " s";
}

struct HourRule : WinTest, ::testing::WithParamInterface<HourCase> {
    // The last frame on view at time t.
    const con::Frame& frameAt(Micros t) const {
        const con::Frame* last = nullptr;
        for (const auto& [at, frame] : display.shown)
            if (at <= t) last = &frame;
        if (!last) throw std::logic_error("nothing shown yet");
        return *last;
    }
};

TEST_P(HourRule, GameOfAnHourOrMoreIsNoTimeRecord) {
    const HourCase& c = GetParam();
    solvedGame(c.seconds, &REC_9999, &T_6000);
    fp.keys.esc(60 * SECOND);
    ASSERT_EQ(run(), "zembrak");
    EXPECT_EQ(game->clock.elapsedText, c.shown);
    EXPECT_EQ(game->moveCount, 1);

    // The verdict the player saw just before Esc.
    const con::Frame& seen = frameAt((c.seconds + 59) * SECOND);
    const std::vector<con::Cell> want = render(verdictScreen(c.verdict, "", ""));
    for (int row = 1; row <= 25; ++row)
        for (int col = 1; col <= 40; ++col) {
            const con::Cell& w = want[static_cast<std::size_t>((row - 1) * 40 + col - 1)];
            EXPECT_EQ(seen.at(row, col).ch, w.ch) << row << "," << col;
            EXPECT_EQ(seen.at(row, col).attr, w.attr) << row << "," << col;
        }

    // The moves record is beaten every time; the time record only under the hour.
    EXPECT_EQ(dir.read("bigmove.dat"), REC_1);
    EXPECT_EQ(dir.read("bigclock.dat"), c.timeAfter);
}

INSTANTIATE_TEST_SUITE_P(Lengths, HourRule,
                         ::testing::Values(HourCase{3599, "59:59", Verdict::TwoRecords, "59:59"},
                                           HourCase{3600, "00:00", Verdict::MovesRecord, T_6000},
                                           HourCase{3605, "00:05", Verdict::MovesRecord, T_6000},
                                           HourCase{7200, "00:00", Verdict::MovesRecord, T_6000}),
                         [](const ::testing::TestParamInfo<HourCase>& info) {
                             return std::to_string(info.param.seconds) + "s";
                         });

}  // namespace
}  // namespace puzzle::testing

// --- the small puzzle ------------------------------------------------------------

namespace smallpuzzle::testing {
namespace {

using fake::Micros;
using fake::MS;
using fake::SECOND;

struct SmallWin : TimedFixture<SmallFixture> {
    SmallWin() : TimedFixture(SMALL) {}

    // A game solved by one left arrow after `seconds`: the hole in cell 8 and
    // cell 8's square in cell 9, drawn with another character than the picture's.
    void solvedGame(long seconds) {
        std::vector<Square> start;
        for (const int c : pictureWithHoleAt(8)) start.push_back({219, static_cast<unsigned char>(c)});
        start[8].ch = 'X';
        writeSmallPatterns(patternFile({recordOfColors(PICTURE), makeRecord(start)}));
        dir.write("smlmove.dat", REC_9999);
        dir.write("smlclock.dat", "59:59");
        fp.keys.left(seconds * SECOND);
    }
};

// --- the win test -------------------------------------------------------------------

struct BoardCase {
    const char* name;
    std::function<void(SmallWin&)> change;  // applied to a solved board
    bool solved;
};

// Paints board cell k in an attribute (a character's block, or the hole's blanks).
void put(SmallWin& t, int k, int attribute, const char* glyph = "\xDB") {
    t.console->setColors(attribute % 16 + (attribute & 128 ? 16 : 0), attribute / 16 % 8);
    t.game->paintSquare(SMALL.cellRow(k), SMALL.cellCol(k), glyph);
}

struct SmallWinOfBoard : SmallWin, ::testing::WithParamInterface<BoardCase> {
    void drawSolvedBoard() {
        preparePlayPage();
        for (int k = 1; k <= 9; ++k) {
            game->targetColors[k] = PICTURE[static_cast<std::size_t>(k - 1)];
            put(*this, k, k == 9 ? 0 : PICTURE[static_cast<std::size_t>(k - 1)], k == 9 ? " " : "\xDB");
        }
        console->setColors(2, 0);
    }
};

TEST_P(SmallWinOfBoard, ComparesTheColorsOfTheNineCellsWithTheHoleInCell9) {
    const BoardCase& c = GetParam();
    drawSolvedBoard();
    c.change(*this);
    game->board = boardOnPage(screen(), game->kind);
    if (c.solved) {
        EXPECT_THROW(game->testForWin(), fake::KeysExhausted) << c.name;  // waits for the choice
        EXPECT_EQ(tonesFrom(0).size(), 78u + 3u) << c.name;
    } else {
        EXPECT_NO_THROW(game->testForWin()) << c.name;
        EXPECT_TRUE(fp.audio.tones.empty()) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Boards, SmallWinOfBoard,
    ::testing::Values(BoardCase{"solved", [](SmallWin&) {}, true},
                      BoardCase{"cell 9 holds a square", [](SmallWin& t) { put(t, 9, 5); }, false},
                      BoardCase{"cell 9 holds the target colour", [](SmallWin& t) { put(t, 9, 11); }, false},
                      BoardCase{"first square off", [](SmallWin& t) { put(t, 1, 12); }, false},
                      BoardCase{"last square off", [](SmallWin& t) { put(t, 8, 1); }, false},
                      BoardCase{"a square blinks", [](SmallWin& t) { put(t, 4, 128 + PICTURE[3]); }, false},
                      BoardCase{"the hole in cell 5", [](SmallWin& t) { put(t, 5, 0, " "); }, false},
                      BoardCase{"other characters",
                                [](SmallWin& t) {
                                    for (int k = 1; k <= 8; ++k) put(t, k, PICTURE[k - 1], "A");
                                },
                                true},
                      BoardCase{"the hole drawn as blocks", [](SmallWin& t) { put(t, 9, 0); }, true}),
    [](const ::testing::TestParamInfo<BoardCase>& info) {
        std::string n;
        for (const char* p = info.param.name; *p; ++p) n += *p == ' ' ? '_' : *p;
        return n;
    });

// --- the whole end sequence -----------------------------------------------------------

TEST_F(SmallWin, SolvingMoveRunsTheShorterCelebration) {
    solvedGame(20);
    ASSERT_EQ(run(), "keys");
    const Micros solved = 20 * SECOND;

    // 39 one-tick tones up from 360 Hz to 1500 Hz, 39 down again, back to back.
    const std::vector<fake::ToneEvent> tones = tonesFrom(solved);
    ASSERT_EQ(tones.size(), 78u + 3u);
    // Three passes of blinking squares, each ended by 2500 Hz for 4 ticks.
    expectCelebrationTones(tones, solved, 39, 30, 3);
    const Micros flashStart = tones[80].t0;

    // The blinking picture fills all nine blocks, cell 9 in the picture's colour.
    const std::vector<con::Frame> blinking = blinkingFrames(display, tones[77].t0, flashStart);
    for (const con::Frame& f : blinking) {
        for (int row = 7; row <= 15; ++row)
            for (int col = 17; col <= 25; ++col) {
                const int k = 3 * ((row - 7) / 3) + (col - 17) / 3 + 1;
                EXPECT_EQ(f.at(row, col).ch, FULL_BLOCK) << row << "," << col;
                EXPECT_EQ(f.at(row, col).attr, 128 + PICTURE[static_cast<std::size_t>(k - 1)])
                    << row << "," << col;
            }
    }
    EXPECT_GT(blinking.size(), 0u);

    // Four cycles of red, green, brown and blue, a third of a second each: the
    // first page is selected twice and the last gives way at once, so 15 changes
    // are seen, never more than three in a second.
    const auto [flashes, i] = colorPages(display, flashStart);
    ASSERT_EQ(flashes.size(), 15u);
    for (std::size_t n = 0; n < flashes.size(); ++n)
        EXPECT_EQ(flashes[n].second, COLOR_PAGE_ORDER[n % 4]) << n;
    ASSERT_LT(i, display.shown.size());
    EXPECT_EQ(display.shown[i].first, flashStart + 16 * puzzle::PAUSE_334_MS);
    EXPECT_EQ(fake::mostInOneSecond(fake::pageChanges(display.shown, solved)), 3);

    // About ten seconds from the solving move to the verdict.
    const double seconds = static_cast<double>(display.shown[i].first - solved) / 1e6;
    EXPECT_GT(seconds, 9.5);
    EXPECT_LT(seconds, 11.0);

    // The verdict: both records beaten, nothing saved before the choice.
    EXPECT_EQ(cellsText(screen(), PLAY_PAGE, 6, 8, 24), "  YOU HOLD TWO RECORDS  ");
    EXPECT_EQ(cellsText(screen(), PLAY_PAGE, 23, 8, 25), "RETURN key to PLAY AGAIN ");
    EXPECT_EQ(dir.read("smlmove.dat"), REC_9999);
}

TEST_F(SmallWin, ReturnSavesTheSmallRecordsAndStartsBrenquoAgain) {
    solvedGame(20);
    fp.keys.enter(5 * SECOND);
    ASSERT_EQ(run(), "brenquo");
    EXPECT_EQ(dir.read("smlmove.dat"), REC_1);
    EXPECT_EQ(dir.read("smlclock.dat"), "00:20");
    EXPECT_FALSE(dir.exists("bigmove.dat"));
    EXPECT_FALSE(dir.exists("bigclock.dat"));
    EXPECT_EQ(fp.launcher.started, std::vector<std::string>{"brenquo"});
}

TEST_F(SmallWin, EscSavesTheSmallRecordsAndStartsTheMenu) {
    solvedGame(20);
    fp.keys.esc(5 * SECOND);
    ASSERT_EQ(run(), "zembrak");
    EXPECT_EQ(dir.read("smlmove.dat"), REC_1);
    EXPECT_EQ(dir.read("smlclock.dat"), "00:20");
    EXPECT_EQ(cellsText(screen(), PLAY_PAGE, 10, 15, 11), "Please Wait");
}

}  // namespace
}  // namespace smallpuzzle::testing
