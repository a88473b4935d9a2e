// The console over the fake platform: the tone timeline, idle polls, the display
// updates, the trap's retry loop and the error report of a program without a trap.
#include "console/console.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/fake_platform.h"
#include "tests/support/scratchdir.h"

namespace {

using fake::MS;
using fake::SECOND;

// The tests run a Console on a fake platform whose clock, keys, sound, display and launcher are
// all recorded, so waits of seconds are checked to the microsecond without real waiting. Input is
// queued with a delay, a console call moves the fake clock, and the test then reads the clock and
// the recordings. Starting a program or ending this one cannot return, so the fake throws
// ProgramReplaced or ProgramEnded instead. Tone lengths are given in ticks; 1000000 / 18.2 is
// 54945.05, hence the small tolerances below.
constexpr con::Micros TICK = 54945;  // 1/18.2 s, rounded

struct ConsoleTest : ::testing::Test {
    support::ScratchDir dir;
    fake::FakePlatform fp;
    // Declared last because it is built from the two members above. Although it hides the
    // namespace's name inside the tests, con::NAME still works, since lookup before :: ignores
    // variables.
    con::Console con{fp.platform(), dir.path()};
};

TEST_F(ConsoleTest, SecondToneWaitsForTheFirstAndFollowsItBackToBack) {
    con.playTone(50, 2);
    EXPECT_EQ(fp.clock.now(), 0) << "the first tone returns at once";
    con.playTone(2500, 3);
    EXPECT_NEAR(fp.clock.now(), 2 * TICK, 2) << "the second call waits about two ticks, then returns";
    ASSERT_EQ(fp.audio.tones.size(), 2u);
    const auto& a = fp.audio.tones[0];
    const auto& b = fp.audio.tones[1];
    EXPECT_EQ(a.hz, 50);
    EXPECT_EQ(b.hz, 2500);
    // Exact equality, with no tolerance: even a microsecond between the tones would be a gap.
    EXPECT_EQ(b.t0, a.t1);
    EXPECT_NEAR(a.t1 - a.t0, 2 * TICK, 2);
    EXPECT_NEAR(b.t1 - b.t0, 3 * TICK, 2);
}

TEST_F(ConsoleTest, LongRunOfTonesDoesNotDrift) {
    // The pitch climbs from 360 to 1510 in steps of 10, twice over, so neighbouring tones always
    // differ.
    for (int i = 0; i < 232; ++i) con.playTone(360 + 10 * (i % 116), 1);
    ASSERT_EQ(fp.audio.tones.size(), 232u);
    for (std::size_t i = 1; i < fp.audio.tones.size(); ++i)
        EXPECT_EQ(fp.audio.tones[i].t0, fp.audio.tones[i - 1].t1);
    // Measured against the unrounded tick. 232 rounded ticks end at 12747240 and the true time is
    // about 12747253, so rounding each tone alone stays within the allowance of one microsecond
    // per tone.
    EXPECT_NEAR(static_cast<double>(fp.audio.tones.back().t1), 232 * 1e6 / 18.2, 232.0);
}

TEST_F(ConsoleTest, BellComesAfterTheSoundingToneAndReturnsWhenOver) {
    con.playTone(1500, 10);
    con.beep();
    ASSERT_EQ(fp.audio.tones.size(), 2u);
    EXPECT_TRUE(fp.audio.tones[1].bell);
    EXPECT_EQ(fp.audio.tones[1].t0, fp.audio.tones[0].t1);
    // Unlike playTone, which returns while its tone still sounds, beep returns only once the bell
    // has ended.
    EXPECT_EQ(fp.clock.now(), fp.audio.tones[1].t1);
}

TEST_F(ConsoleTest, BellWithoutAudioDeviceRingsTheTerminalWithTheSameTiming) {
    fp.audio.hasDevice = false;
    con.beep();
    EXPECT_EQ(fp.display.bells, 1);
    EXPECT_TRUE(fp.audio.tones.empty());
    EXPECT_EQ(fp.clock.now(), con::BELL_MICROS);
}

TEST_F(ConsoleTest, IdlePollSleepsUntilTheNextWholeSecondOrAKey) {
    con.setTextMode40();
    EXPECT_EQ(con.pollKey(), "");
    EXPECT_EQ(fp.clock.now(), 0) << "the first empty poll does not sleep";
    double before = con.clockSeconds();
    EXPECT_EQ(con.pollKey(), "");
    // The first empty poll returned at once, so this second one in a row is the one that sleeps.
    EXPECT_EQ(std::floor(con.clockSeconds()), std::floor(before) + 1);
    EXPECT_LT(fp.clock.now(), 760 * MS) << "woken just after the second turned (10:00:00.25 + 0.75 s)";
    fp.keys.typeChar('x', 300 * MS);
    EXPECT_EQ(con.pollKey(), "x");
    EXPECT_EQ(con.pollKey(), "") << "after a key the next empty poll returns at once";
}

TEST_F(ConsoleTest, KeysTypedDuringAPauseAreQueuedInOrder) {
    fp.keys.typeChar('a', 10 * MS);
    fp.keys.typeChar('b', 10 * MS);
    con.pause(2 * SECOND);
    // The keys arrive after 10 ms but do not cut the pause short; they are kept for later polls.
    EXPECT_EQ(fp.clock.now(), 2 * SECOND);
    EXPECT_EQ(con.pollKey(), "a");
    EXPECT_EQ(con.pollKey(), "b");
}

// A press wakes a sleeping poll as a key does, and the poll after it does not
// sleep: the program that takes presses answers one as fast as a key.
TEST_F(ConsoleTest, APressWakesTheIdlePollAndIsNotAnIdlePoll) {
    con.setTextMode40();
    EXPECT_EQ(con.pollKey(), "");
    // Due at 300 ms, well before the second turns at 750 ms, so the clock tells which of the two
    // ended the sleep.
    fp.keys.press(12, 20, 300 * MS);
    EXPECT_EQ(con.pollKey(), "");
    EXPECT_EQ(fp.clock.now(), 300 * MS) << "woken by the press, not by the second";
    EXPECT_EQ(con.lastPress(), con::Press::at(12, 20));
    fp.keys.typeChar('x', 5 * SECOND);
    EXPECT_EQ(con.pollKey(), "");
    EXPECT_EQ(fp.clock.now(), 300 * MS) << "the poll after a press returns at once";
    // lastPress() speaks for the latest poll only, so a poll that took no press clears it.
    EXPECT_FALSE(con.lastPress());
}

TEST_F(ConsoleTest, PressesDuringAPauseWaitInOrderAndAreNotHandedToTheNextProgram) {
    fp.keys.press(3, 4, 10 * MS);
    fp.keys.typeChar('2', 10 * MS);
    fp.keys.press(5, 6, 10 * MS);
    con.pause(SECOND);
    try {
        con.runProgram("vorlith");
        FAIL() << "runProgram returned";
    } catch (const fake::ProgramReplaced& r) {
        // Of press, key, press only the key is handed over.
        EXPECT_EQ(r.pendingKeys, (std::vector<con::Key>{con::Key::character('2')}));
    }
}

TEST_F(ConsoleTest, DisplayIsUpdatedOnlyWhenTheVisiblePageChanged) {
    con.setTextMode40();
    // Gets the first showing of the page out of the way, so the count taken next is a steady
    // starting point.
    con.pollKey();
    std::size_t shows = fp.display.shows;
    con.setCursor(5, 5);
    con.printText("A");
    con.selectPages(1, 0);  // writing to a hidden page changes nothing visible
    con.printText("hidden");
    con.pollKey();
    EXPECT_EQ(fp.display.shows, shows + 1);
    EXPECT_EQ(fp.display.last.at(5, 5).ch, 'A');
    con.pollKey();
    EXPECT_EQ(fp.display.shows, shows + 1);
}

TEST_F(ConsoleTest, BlinkingCellsAlternateWhileThePollSleeps) {
    con.setTextMode40();
    // Foreground 20 is colour 4 plus 16, and the 16 makes the text blink.
    con.setColors(20, 0);
    con.printText("*");
    fp.display.keepHistory = true;
    fp.keys.typeChar('k', 2 * SECOND);
    con.pollKey();
    // Polls come back empty each time the second turns, so it takes several to reach the key at
    // two seconds. The key also guarantees that the loop ends.
    while (con.pollKey().empty()) {
    }
    int on = 0, off = 0;
    for (const auto& f : fp.display.history) (f.blinkOn ? on : off)++;
    EXPECT_GE(on, 2);
    EXPECT_GE(off, 2);
}

TEST_F(ConsoleTest, TrapThatReturnsRetriesExactlyTheFailingOperation) {
    std::vector<int> trapped;
    con.installTrap([&](int n) { trapped.push_back(n); });
    // Two failures are queued for the launcher's probe and the third probe succeeds. A trap that
    // returns means "try again", so it must run exactly twice before the program starts.
    fp.launcher.probeFailures["zembrak"] = {ENOMEDIUM, ENOMEDIUM};
    try {
        con.runProgram("zembrak");
        FAIL() << "runProgram returned";
    } catch (const fake::ProgramReplaced& r) {
        EXPECT_EQ(r.name, "zembrak");
    }
    EXPECT_EQ(trapped, (std::vector<int>{con::DISK_NOT_READY, con::DISK_NOT_READY}));
}

TEST_F(ConsoleTest, MissingProgramRaisesFileNotFoundAndChangesNothing) {
    con.setTextMode40();
    con.printText("still here");
    fp.launcher.missing.insert("brenquo");
    int trapped = 0;
    con.installTrap([&](int n) {
        trapped = n;
        // Throwing is how a trap leaves the failing call. Returning would retry, and this program
        // stays missing.
        throw std::runtime_error("trap ends");
    });
    EXPECT_THROW(con.runProgram("brenquo"), std::runtime_error);
    EXPECT_EQ(trapped, con::FILE_NOT_FOUND);
    EXPECT_EQ(con.charAt(1, 1), 's');
    EXPECT_TRUE(fp.launcher.started.empty());
}

TEST_F(ConsoleTest, ArgumentOutOfRangeGoesToTheTrap) {
    std::vector<int> trapped;
    con.installTrap([&](int n) {
        trapped.push_back(n);
        throw std::runtime_error("end");
    });
    // 32 is just past the highest foreground, 15 plus 16 for blinking, and 256 is just past the
    // largest byte. The frequency 20 is too low to be played.
    EXPECT_THROW(con.setColors(32), std::runtime_error);
    EXPECT_THROW(con.chr(256), std::runtime_error);
    EXPECT_THROW(con.playTone(20, 1), std::runtime_error);
    EXPECT_EQ(trapped, (std::vector<int>{5, 5, 5}));
    EXPECT_EQ(con.chr(254), "\xFE");
}

TEST_F(ConsoleTest, WithoutTrapAnErrorShowsTheReportAndEndsAfterAKey) {
    con.setTextMode40();
    fp.launcher.missing.insert("brenquo");
    fp.keys.typeChar('z', 5 * SECOND);
    try {
        con.runProgram("brenquo");
        FAIL() << "runProgram returned";
    } catch (const fake::ProgramEnded& e) {
        // With no trap installed the console handles the error itself: it prints the report, waits
        // for a key and ends the program.
        EXPECT_EQ(e.status, 1);  // an end by error
    }
    EXPECT_EQ(fp.display.rowText(1).substr(0, 14), "File not found");
    EXPECT_EQ(fp.display.rowText(2).substr(0, 31), "Hit any key to return to system");
    EXPECT_GE(fp.clock.now(), 5 * SECOND) << "waited for the key";
}

TEST_F(ConsoleTest, FileErrorsReachTheTrap) {
    std::vector<int> trapped;
    con.installTrap([&](int n) {
        trapped.push_back(n);
        throw std::runtime_error("end");
    });
    EXPECT_THROW(con.openTextFile(1, "nothing.dat"), std::runtime_error);
    dir.write("one.dat", "abc\r\n");
    // File number 1 is usable again, because the failed open above did not occupy it.
    con.openTextFile(1, "one.dat");
    EXPECT_EQ(con.readItem(1), "abc");
    // Reading the item also consumes its CR LF, so the end is reached right after the last item
    // and one more read is an error.
    EXPECT_TRUE(con.atEndOfFile(1));
    EXPECT_THROW(con.readItem(1), std::runtime_error);
    EXPECT_EQ(trapped, (std::vector<int>{con::FILE_NOT_FOUND, con::INPUT_PAST_END}));
}

// Descriptors of this process open on files of the directory.
int descriptorsInto(const std::string& directory) {
    // Linux lists each open descriptor as a symbolic link to its file, so counting the links that
    // lead into the directory finds files left open.
    int n = 0;
    for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
        // An entry may vanish during the scan, the error code keeps that from throwing, and such
        // an entry is skipped.
        std::error_code ec;
        const std::filesystem::path target = std::filesystem::read_symlink(fd.path(), ec);
        // The added slash keeps a neighbouring directory whose name merely begins the same from
        // being counted.
        if (!ec && target.string().starts_with(directory + "/")) ++n;
    }
    return n;
}

TEST_F(ConsoleTest, RunProgramClosesFilesCutsTheToneAndHandsOverQueuedKeys) {
    dir.write("bigclr1.dat", "abc\r\n");
    con.openTextFile(1, "bigclr1.dat");
    // Neither record file exists yet; opening creates it, which is why three descriptors are
    // expected below.
    con.openRecordFile(2, "bigmove.dat", 4);
    con.openRecordFile(3, "bigclock.dat", 5);
    ASSERT_EQ(descriptorsInto(dir.path()), 3);
    con.playTone(1500, 10);
    fp.keys.typeChar('1');
    // Long enough for the typed key to be queued, but far shorter than the tone of ten ticks,
    // about 549 ms, which must still be sounding when the program is replaced.
    con.pause(10 * MS);
    try {
        con.runProgram("vorlith");
        FAIL() << "runProgram returned";
    } catch (const fake::ProgramReplaced& r) {
        EXPECT_EQ(r.name, "vorlith");
        EXPECT_EQ(r.pendingKeys, (std::vector<con::Key>{con::Key::character('1')}));
    }
    // Closed before the next program started: no descriptor is left, and the
    // numbers are free (using one is an illegal function call).
    EXPECT_EQ(descriptorsInto(dir.path()), 0);
    // Installed only after the launch, so that it records nothing but the three calls below. They
    // cover a text read, a record read and a record write, each on a number that was open before.
    std::vector<int> trapped;
    con.installTrap([&](int n) {
        trapped.push_back(n);
        throw std::runtime_error("end");
    });
    EXPECT_THROW(con.readItem(1), std::runtime_error);
    EXPECT_THROW(con.readRecord(2, 1), std::runtime_error);
    EXPECT_THROW(con.writeRecord(3, 1, "00:01"), std::runtime_error);
    EXPECT_EQ(trapped, (std::vector<int>{con::ILLEGAL_FUNCTION_CALL, con::ILLEGAL_FUNCTION_CALL,
                                         con::ILLEGAL_FUNCTION_CALL}));
    // The refused write must not have reached the file, which is still as empty as when it was
    // created.
    EXPECT_EQ(dir.read("bigclock.dat"), "");
    EXPECT_EQ(fp.audio.cuts, 1);
    EXPECT_LT(fp.clock.now(), 10 * TICK) << "the tone is cut, not waited for";
}

}  // namespace

namespace {

// A message on view that the program clears again before it ever waits is still shown.
TEST_F(ConsoleTest, VisiblePageIsShownBeforeItIsCleared) {
    con.setTextMode40();
    con.setCursor(12, 14);
    con.printLine("Please Wait!");
    // Switched on after the message is printed and before anything has shown it, so the history
    // begins with the first showing.
    fp.display.keepHistory = true;
    con.selectPages(1, 0);
    con.clearPage();  // another page: nothing to show yet
    EXPECT_TRUE(fp.display.history.empty());
    con.selectPages(0, 0);
    // Clearing the visible page first shows what is pending on it. The cleared page itself is not
    // shown yet, so there is exactly one frame and it still holds the message.
    con.clearPage();
    ASSERT_EQ(fp.display.history.size(), 1u);
    EXPECT_EQ(fp.display.rowText(12).substr(13, 12), "Please Wait!");
}

}  // namespace
