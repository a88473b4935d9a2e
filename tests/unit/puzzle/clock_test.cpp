// The game clock on the virtual clock: the mm:ss text and its carries, the holds
// of the waits that are not playing time, the time-out, and midnight.
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/puzzle_fixture.h"

namespace puzzle::testing {
namespace {

using fake::MS;
using fake::SECOND;

constexpr int ALLOWED[] = {1, 2, 3, 4, 5, 6, 7, 9, 11, 12, 14, 15};

// A picture and a start arrangement with its hole in cell 24.
std::string simplePatterns() {
    std::vector<int> picture, start;
    for (int k = 1; k <= 25; ++k) picture.push_back(ALLOWED[(k - 1) % 12]);
    start = picture;
    start[23] = HOLE_MARK;
    start[24] = picture[23];
    return patternFile({recordOfColors(picture), recordOfColors(start)});
}

struct ClockTest : PuzzleFixture {
    // A playing page with its cursor on a hole, as after start-up, without the board.
    void preparePlayPage() {
        console->setTextMode40();
        game->buildHelpPages();
        console->assignFunctionKey(1, KEY_HELP);
        console->assignFunctionKey(2, KEY_PEEK);
        console->selectPages(PLAY_PAGE, PLAY_PAGE);
        console->setColors(2, 0);
        console->clearPage();
        game->loadRecords();
        console->setCursor(11, 22);
    }
    // One refresh per virtual second, as the idle main loop gives them.
    void playSeconds(long n) {
        for (long i = 0; i < n; ++i) {
            fp.clock.advanceBy(SECOND);
            game->refreshClock();
        }
    }
    std::string clockBox(int page = PLAY_PAGE) {
        std::string s;
        for (int col = 33; col <= 37; ++col) s += static_cast<char>(ch(page, 12, col));
        return s;
    }
};

bool wellFormed(const std::string& text) {
    if (text.size() != 5 || text[2] != ':') return false;
    for (int i : {0, 1, 3, 4})
        if (text[i] < '0' || text[i] > '9') return false;
    return std::atoi(text.substr(0, 2).c_str()) <= 59 && std::atoi(text.substr(3, 2).c_str()) <= 59;
}

TEST_F(ClockTest, TextIsPlayingTimeModuloOneHour) {
    preparePlayPage();
    const std::vector<std::pair<long, std::string>> checkpoints = {
        {0, "00:00"},    {59, "00:59"},   {60, "01:00"},   {3599, "59:59"},
        {3600, "00:00"}, {3661, "01:01"}, {7322, "02:02"},
    };
    game->refreshClock();
    long played = 0;
    for (const auto& [seconds, text] : checkpoints) {
        while (played < seconds) {
            playSeconds(1);
            ++played;
            ASSERT_TRUE(wellFormed(game->clock.elapsedText))
                << game->clock.elapsedText << " after " << played << " s";
        }
        EXPECT_EQ(game->clock.elapsedText, text) << "after " << seconds << " s";
        EXPECT_EQ(clockBox(), text);
        EXPECT_EQ(attr(PLAY_PAGE, 12, 33), 14);
        EXPECT_EQ(attr(PLAY_PAGE, 12, 37), 14);
        EXPECT_EQ(game->clock.elapsedSeconds, seconds);
    }
}

// The real main loop, idle: its empty polls wake on every whole second, so the
// one-carry-per-refresh rule keeps pace over an hour and more.
struct IdleGame : ClockTest, ::testing::WithParamInterface<std::pair<long, std::string>> {};

TEST_P(IdleGame, ShowsItsPlayingTime) {
    const auto& [seconds, text] = GetParam();
    writePatterns(simplePatterns());
    // No key at all: the program stops 0.3 s after the given second began.
    fp.keys.tail = seconds * SECOND + 300 * MS;
    ASSERT_EQ(run(), "keys");
    EXPECT_EQ(clockBox(), text);
}

INSTANTIATE_TEST_SUITE_P(Seconds, IdleGame,
                         ::testing::Values(std::pair<long, std::string>{59, "00:59"},
                                           std::pair<long, std::string>{60, "01:00"},
                                           std::pair<long, std::string>{3600, "00:00"},
                                           std::pair<long, std::string>{3661, "01:01"}));

enum class Wait { Help, Picture, TimeOut, Reset };

struct HoldCase {
    Wait wait;
    long seconds;
};

std::string holdCaseName(const ::testing::TestParamInfo<HoldCase>& info) {
    static const char* const names[] = {"Help", "Picture", "TimeOut", "Reset"};
    return std::string(names[static_cast<int>(info.param.wait)]) + "_" + std::to_string(info.param.seconds) +
           "s";
}

// However long the wait, the clock goes on from where it stood.
struct HeldClock : ClockTest, ::testing::WithParamInterface<HoldCase> {};

TEST_P(HeldClock, GoesOnFromWhereItStood) {
    const HoldCase& c = GetParam();
    preparePlayPage();
    game->refreshClock();
    playSeconds(10);
    ASSERT_EQ(game->clock.elapsedText, "00:10");
    const fake::Micros wait = c.seconds * SECOND;
    switch (c.wait) {
        case Wait::Help:
            fp.keys.fn(1, wait);
            game->showHelp();
            break;
        case Wait::Picture:
            fp.keys.fn(2, wait);
            game->showPicture();
            break;
        case Wait::TimeOut:
            fp.keys.typeChar('q', wait);
            EXPECT_EQ(game->timeOut(), "q");  // handed on to the main loop
            break;
        case Wait::Reset:
            // The time since the last refresh, file writes included, is left out.
            fp.clock.advanceBy(wait);
            game->resetRecords();
            break;
    }
    game->refreshClock();
    EXPECT_EQ(game->clock.elapsedText, "00:10");
    playSeconds(5);
    EXPECT_EQ(game->clock.elapsedText, "00:15");
}

INSTANTIATE_TEST_SUITE_P(Waits, HeldClock,
                         ::testing::Values(HoldCase{Wait::Help, 1}, HoldCase{Wait::Help, 59},
                                           HoldCase{Wait::Help, 3601}, HoldCase{Wait::Picture, 1},
                                           HoldCase{Wait::Picture, 3601}, HoldCase{Wait::TimeOut, 1},
                                           HoldCase{Wait::TimeOut, 59}, HoldCase{Wait::TimeOut, 3601},
                                           HoldCase{Wait::Reset, 1}, HoldCase{Wait::Reset, 3601}),
                         holdCaseName);

TEST_F(ClockTest, TimeOutBlinksTheClockAndHandsOnItsKey) {
    preparePlayPage();
    game->refreshClock();
    playSeconds(75);
    console->setCursor(11, 22);
    fp.display.keepHistory = true;
    fp.keys.up(30 * SECOND);
    const std::string key = game->timeOut();

    ASSERT_FALSE(fp.audio.tones.empty());
    const fake::ToneEvent& tone = fp.audio.tones.front();
    EXPECT_EQ(tone.hz, 500);
    EXPECT_EQ(tone.t1 - tone.t0, std::llround(5 * 1e6 / con::TICKS_PER_SECOND));

    // While it waits, the text blinks red; afterwards it is yellow again.
    int blinking = 0;
    for (const con::Frame& f : fp.display.history) {
        std::string text;
        for (int col = 33; col <= 37; ++col) text += static_cast<char>(f.at(12, col).ch);
        if (text == "01:15" && f.at(12, 33).attr == 128 + 4 && f.at(12, 37).attr == 128 + 4) ++blinking;
    }
    EXPECT_GT(blinking, 0);
    EXPECT_EQ(clockBox(), "01:15");
    EXPECT_EQ(attr(PLAY_PAGE, 12, 33), 14);
    EXPECT_EQ(attr(PLAY_PAGE, 12, 37), 14);

    EXPECT_EQ(key, (std::string{'\0', static_cast<char>(con::SCAN_UP)}));
    EXPECT_EQ(console->cursorRow(), 11);
    EXPECT_EQ(console->cursorCol(), 22);
    EXPECT_EQ(screen().foreground(), 14);
    EXPECT_EQ(screen().background(), 0);
    EXPECT_EQ(game->clock.elapsedText, "01:15");
}

// A player who turns away from the page finds a time-out on coming back, however
// often the page went out of sight meanwhile; the time away is never counted,
// and the key that ends the time-out is tested on as after F9.
struct LeftCase {
    const char* name;
    std::vector<fake::Micros> leaves;  // each after the one before, the first 5 s into play
    int timeOutTones;
};
void PrintTo(const LeftCase& c, std::ostream* os) {
    *os << c.name;
}
struct PlayerLeft : ClockTest, ::testing::WithParamInterface<LeftCase> {};

TEST_P(PlayerLeft, TakesATimeOutAndTheTimeAwayIsNotCounted) {
    writePatterns(simplePatterns());
    fp.display.keepHistory = true;
    for (const fake::Micros gap : GetParam().leaves) fp.keys.leave(gap);
    fp.keys.typeChar('x', 600 * SECOND);  // back after ten minutes
    fp.keys.esc(3 * SECOND);
    ASSERT_EQ(run(), "zembrak");
    EXPECT_EQ(game->clock.elapsedText, "00:08");
    int timeOutTones = 0, bells = 0;
    for (const fake::ToneEvent& t : fp.audio.tones) {
        timeOutTones += t.hz == 500;
        bells += t.hz == 2500;
    }
    EXPECT_EQ(timeOutTones, GetParam().timeOutTones);
    EXPECT_EQ(bells, 1) << "the 'x' that ends the time-out is tested on: a refused key";
    bool blinked = false;
    for (const con::Frame& f : fp.display.history) blinked |= f.at(12, 33).attr == 128 + 4;
    EXPECT_TRUE(blinked);
}

INSTANTIATE_TEST_SUITE_P(Away, PlayerLeft,
                         ::testing::Values(LeftCase{"once", {5 * SECOND}, 1},
                                           LeftCase{"again_while_away", {5 * SECOND, 10 * SECOND}, 1},
                                           LeftCase{"twice_at_once", {5 * SECOND, 0}, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// F9 typed during start-up reaches the loop before the clock has ever been
// refreshed: the time-out shows the empty text, and the clock then starts at 00:00.
TEST_F(ClockTest, TimeOutBeforeTheFirstRefresh) {
    writePatterns(simplePatterns());
    fp.display.keepHistory = true;
    fp.keys.fn(9, 0);
    fp.keys.typeChar('x', 30 * SECOND);
    fp.keys.tail = 300 * MS;
    ASSERT_EQ(run(), "keys");

    // Until 'x' the box stayed empty; the first refresh came after it.
    for (std::size_t i = 0; i + 1 < fp.display.history.size(); ++i)
        EXPECT_EQ(fp.display.history[i].at(12, 33).ch, ' ') << "frame " << i;
    EXPECT_EQ(clockBox(), "00:00");
    ASSERT_FALSE(fp.audio.nonBells().empty());
    bool timeOutTone = false;
    for (const fake::ToneEvent& t : fp.audio.nonBells()) timeOutTone |= t.hz == 500;
    EXPECT_TRUE(timeOutTone);
}

// The time of day starts again at 0 at midnight; the game clock keeps counting.
TEST_F(ClockTest, GameAcrossMidnightKeepsCounting) {
    fp.clock.midnightOffset = 86400 - 30 + 0.25;
    writePatterns(simplePatterns());
    fp.keys.tail = 90 * SECOND + 300 * MS;
    ASSERT_EQ(run(), "keys");
    EXPECT_EQ(clockBox(), "01:30");
    EXPECT_EQ(game->clock.elapsedSeconds, 90);
}

TEST_F(ClockTest, HoldAcrossMidnight) {
    fp.clock.midnightOffset = 86400 - 30 + 0.25;
    preparePlayPage();
    game->refreshClock();
    playSeconds(20);
    fp.keys.typeChar('q', 60 * SECOND);  // the time-out spans midnight
    game->timeOut();
    game->refreshClock();
    EXPECT_EQ(game->clock.elapsedText, "00:20");
    playSeconds(100);
    EXPECT_EQ(game->clock.elapsedText, "02:00");
}

}  // namespace
}  // namespace puzzle::testing

namespace puzzle::testing {
namespace {

// A wait that is not held (the disk prompt) can let minutes pass between two
// refreshes; the text must still never show a part above 59.
TEST_F(ClockTest, JumpOfMinutesBetweenRefreshesStillGivesAWellFormedText) {
    preparePlayPage();
    game->refreshClock();
    fp.clock.advanceBy(185 * SECOND);
    game->refreshClock();
    EXPECT_EQ(game->clock.elapsedText, "03:05");
    fp.clock.advanceBy(2 * 3600 * SECOND + 61 * SECOND);
    game->refreshClock();
    EXPECT_EQ(game->clock.elapsedText, "04:06");
    EXPECT_TRUE(wellFormed(game->clock.elapsedText));
}

// Clocks put back an hour in the autumn: the game clock goes on from where it
// stood rather than running backwards or leaping a day.
TEST_F(ClockTest, ClockPutBackAnHourKeepsCountingOn) {
    preparePlayPage();
    game->refreshClock();
    playSeconds(10);
    fp.clock.midnightOffset -= 3600;
    playSeconds(5);
    EXPECT_TRUE(wellFormed(game->clock.elapsedText)) << game->clock.elapsedText;
    EXPECT_GE(game->clock.elapsedSeconds, 10);
    EXPECT_LE(game->clock.elapsedSeconds, 15);
    EXPECT_LT(game->clock.elapsedSeconds, 3600) << "a game of seconds must not pass the hour rule";
}

}  // namespace
}  // namespace puzzle::testing
