// Disk faults in the real programs. Every operation of vorlith and of brenquo that
// reaches a drive fails in turn, through the preloaded fault-injection library: a
// drive that is not ready prompts, Return retries, and once the drive answers the
// game goes on exactly where it was; any other error ends the program with its
// message and the terminal given back, and the record files hold what had been
// written before the failure, byte for byte. brenquo never touches the large
// puzzle's records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/faultcases.h"
#include "tests/support/fixtures.h"
#include "tests/support/ptyharness.h"

namespace {

using namespace std::chrono_literals;
namespace keys = e2e::keys;

using fixtures::cellCol;
using fixtures::cellRow;
using namespace faultcases;

// One move from the picture: the left arrow solves the board.
constexpr fixtures::Colors START = fixtures::ONE_MOVE_FROM_SOLVED;

constexpr const char* PATTERN = "bigclr?.dat";
const FaultGame VORLITH_FAULTS{.self = "vorlith",
                               .program = "./vorlith",
                               .pattern = PATTERN,
                               .movesFile = "bigmove.dat",
                               .clockFile = "bigclock.dat",
                               .verdictWait = 60s,
                               .promptInFull = true};

struct Play : FaultRun {
    Play() : FaultRun(VORLITH_FAULTS) {
        fixtures::layOut(dir, {.start = START});
        writeRecords();
    }
};

// --- drive not ready: prompt, retry, prompt, retry, go on ------------------------------------

class DriveNotReady : public testing::TestWithParam<NotReady> {};

TEST_P(DriveNotReady, PromptsRetriesAndGoesOnWhereItWas) {
    const NotReady& f = GetParam();
    Play run;
    const std::string shownAtMove = run.driveToFault(f.file, f.op, "ENOMEDIUM", 2, f.stage);
    auto& s = run.s();

    ASSERT_TRUE(run.waitPrompt(1)) << run.log() << s.dump();
    if (f.stage == Stage::Menu) {  // stays on view (it blinks: wait for its on phase)
        EXPECT_TRUE(s.waitFor([&] { return s.pageText(12, 14, 12) == "Please Wait!"; })) << s.dump();
    }
    // Keys other than Return only ring the bell; the prompt stays.
    const int bells = s.bells();
    s.send(" ");
    EXPECT_TRUE(s.waitFor([&] { return s.bells() > bells; })) << s.dump();
    EXPECT_TRUE(run.prompting());
    EXPECT_EQ(run.injected(), 1);

    s.send(keys::RETURN);
    ASSERT_TRUE(run.waitPrompt(2)) << run.log() << s.dump();
    s.send(keys::RETURN);

    // The same operation, and only it, failed twice: the third try went through.
    switch (f.stage) {
        case Stage::StartUp:
            ASSERT_TRUE(run.waitPlaying()) << s.dump();
            EXPECT_EQ(s.pageText(11, 3, 5), "  300");
            EXPECT_EQ(s.pageText(16, 3, 5), "12:34");
            // The whole start arrangement was read: every square in its colour, the hole black.
            for (int k = 1; k <= 25; ++k) {
                if (k == 24) continue;
                EXPECT_EQ(fixtures::solidColor(s, cellRow(k), cellCol(k)), START[k - 1]) << "cell " << k;
            }
            EXPECT_EQ(fixtures::solidColor(s, cellRow(24), cellCol(24)), 0);
            EXPECT_EQ(run.moves(), MOVES_BEFORE);
            EXPECT_EQ(run.clock(), CLOCK_BEFORE);
            break;
        case Stage::Reset:
            ASSERT_TRUE(s.waitFor([&] {
                return s.pageText(11, 3, 5) == " 9999" && s.pageText(16, 3, 5) == "59:59";
            })) << s.dump();
            EXPECT_EQ(s.pageText(1, 26, 14), std::string(14, ' '));
            EXPECT_EQ(s.pageText(3, 33, 5), "     ");  // the prompt's corner of the miniature stays blank
            // Play goes on from the same hole.
            s.send(keys::DOWN);
            EXPECT_TRUE(s.waitFor([&] { return s.pageText(22, 20, 4) == "   1"; })) << s.dump();
            EXPECT_EQ(fixtures::solidColor(s, cellRow(24), cellCol(24)), START[19 - 1]);
            EXPECT_EQ(run.moves(), MOVES_RESET);
            EXPECT_EQ(run.clock(), CLOCK_RESET);
            break;
        case Stage::Menu:
            ASSERT_TRUE(s.waitFor([&] { return run.atMenu(); })) << s.dump();
            EXPECT_EQ(run.moves(), MOVES_BEFORE);
            EXPECT_EQ(run.clock(), CLOCK_BEFORE);
            break;
        case Stage::EndToMenu:
        case Stage::EndToGame:
            if (f.stage == Stage::EndToMenu) {
                ASSERT_TRUE(s.waitFor([&] { return run.atMenu(); })) << s.dump();
            } else {
                // A fresh game, which has loaded the records just written.
                ASSERT_TRUE(s.waitFor([&] { return run.playing() && s.pageText(11, 3, 5) == "    1"; }))
                    << s.dump();
            }
            EXPECT_EQ(run.moves(), MOVES_ONE);
            expectClockRecordFrom(run.clock(), shownAtMove);
            break;
    }
    EXPECT_EQ(run.injected(), 2) << run.log();
    EXPECT_TRUE(s.running());
    EXPECT_TRUE(s.altScreen());
}

// Every puzzle's cases.
const std::vector<NotReady> NOT_READY = notReadyCases(VORLITH_FAULTS);

INSTANTIATE_TEST_SUITE_P(Faults, DriveNotReady, testing::ValuesIn(NOT_READY),
                         [](const auto& info) { return std::string(info.param.name); });

// --- every other error: the message, a clean end, the files as far as they got -------------------

class HardError : public testing::TestWithParam<Hard> {};

TEST_P(HardError, EndsTheProgramWithTheTerminalRestoredAndNoRecordHalfWritten) {
    const Hard& f = GetParam();
    Play run;
    const std::string shownAtMove = run.driveToFault(f.file, f.op, f.err, 0, f.stage);
    auto& s = run.s();

    FaultRun::AtMessage message;
    ASSERT_NO_FATAL_FAILURE(run.expectErrorEnd(f.failures, message));
    EXPECT_GT(message.bells, 0);  // the bell comes before the message
    // The message stays long enough to be read (a pause of 2 s, on the program's
    // clock) before the terminal is given back.
    const auto out = s.output();
    ASSERT_FALSE(out.empty());
    EXPECT_GE(out.back().at - message.when, 1000ms / run.timeScale);

    run.expectRecordsAsWritten(f, shownAtMove);
}

// Every puzzle's cases, and more ways the large puzzle's files fail.
const std::vector<Hard> HARD = hardCases(
    VORLITH_FAULTS,
    {
        {"OpenMovesMediaError", "bigmove.dat", "open", "EIO", Stage::StartUp, Written::Nothing},
        {"OpenClockReadOnlyDisk", "bigclock.dat", "open", "EROFS", Stage::StartUp, Written::Nothing, 2},
        {"OpenPatternReadOnlyDisk", PATTERN, "open", "EROFS", Stage::StartUp, Written::Nothing},
        {"ResetMovesReadOnlyDisk", "bigmove.dat", "write", "EROFS", Stage::Reset, Written::Nothing},
        {"ResetMovesMediaError", "bigmove.dat", "write", "EIO", Stage::Reset, Written::Nothing},
        {"ResetClockDiskFull", "bigclock.dat", "write", "ENOSPC", Stage::Reset, Written::Moves},
    });

INSTANTIATE_TEST_SUITE_P(Faults, HardError, testing::ValuesIn(HARD),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// --- the small puzzle ------------------------------------------------------------

namespace {
namespace small {

using namespace std::chrono_literals;
namespace keys = e2e::keys;
using fixtures::smallCellCol;
using fixtures::smallCellRow;

using namespace faultcases;

constexpr fixtures::SmallColors START = fixtures::SMALL_ONE_MOVE_FROM_SOLVED;  // the left arrow solves it

constexpr const char* PATTERN = "smlclr?.dat";
const FaultGame BRENQUO_FAULTS{.self = "brenquo",
                               .program = "./brenquo",
                               .pattern = PATTERN,
                               .movesFile = "smlmove.dat",
                               .clockFile = "smlclock.dat",
                               .verdictWait = 30s,
                               .promptInFull = false};

struct Play : FaultRun {
    Play() : FaultRun(BRENQUO_FAULTS) {
        fixtures::layOutSmall(dir, {.start = START});
        writeRecords();
    }
    void expectLargeRecordsUntouched() const {
        EXPECT_EQ(dir.read("bigmove.dat"), fixtures::LARGE_MOVES_RECORD);
        EXPECT_EQ(dir.read("bigclock.dat"), fixtures::LARGE_TIME_RECORD);
    }
};

// --- drive not ready -------------------------------------------------------------------

class SmallDriveNotReady : public testing::TestWithParam<NotReady> {};

TEST_P(SmallDriveNotReady, PromptsRetriesAndGoesOnWhereItWas) {
    const NotReady& f = GetParam();
    Play run;
    const std::string shownAtMove = run.driveToFault(f.file, f.op, "ENOMEDIUM", 2, f.stage);
    auto& s = run.s();
    ASSERT_TRUE(run.waitPrompt(1)) << run.log() << s.dump();
    s.send(keys::RETURN);
    ASSERT_TRUE(run.waitPrompt(2)) << run.log() << s.dump();
    s.send(keys::RETURN);

    switch (f.stage) {
        case Stage::StartUp:
            ASSERT_TRUE(s.waitFor([&] { return run.playing(); })) << s.dump();
            EXPECT_EQ(s.pageText(11, 3, 5), "  300");
            EXPECT_EQ(s.pageText(16, 3, 5), "12:34");
            // The whole start arrangement was read: every square's block, the hole black.
            for (int k = 1; k <= 9; ++k) {
                const int row = smallCellRow(k) + 2, col = smallCellCol(k) + 2;
                EXPECT_EQ(fixtures::solidColor(s, row, col), k == 8 ? 0 : START[k - 1]) << k;
            }
            EXPECT_EQ(run.moves(), MOVES_BEFORE);
            EXPECT_EQ(run.clock(), CLOCK_BEFORE);
            break;
        case Stage::Reset:
            ASSERT_TRUE(s.waitFor([&] {
                return s.pageText(11, 3, 5) == " 9999" && s.pageText(16, 3, 5) == "59:59";
            })) << s.dump();
            // Play goes on from the same hole: the square above slides down into it.
            s.send(keys::DOWN);
            EXPECT_TRUE(s.waitFor([&] { return s.pageText(22, 20, 4) == "   1"; })) << s.dump();
            EXPECT_EQ(fixtures::solidColor(s, smallCellRow(8), smallCellCol(8)), START[4]);
            EXPECT_EQ(run.moves(), MOVES_RESET);
            EXPECT_EQ(run.clock(), CLOCK_RESET);
            break;
        case Stage::Menu:
            ASSERT_TRUE(s.waitFor([&] { return run.atMenu(); })) << s.dump();
            EXPECT_EQ(run.moves(), MOVES_BEFORE);
            EXPECT_EQ(run.clock(), CLOCK_BEFORE);
            break;
        case Stage::EndToMenu:
        case Stage::EndToGame:
            if (f.stage == Stage::EndToMenu)
                ASSERT_TRUE(s.waitFor([&] { return run.atMenu(); })) << s.dump();
            else
                ASSERT_TRUE(s.waitFor([&] { return run.playing() && s.pageText(11, 3, 5) == "    1"; }))
                    << s.dump();
            EXPECT_EQ(run.moves(), MOVES_ONE);
            expectClockRecordFrom(run.clock(), shownAtMove);
            break;
    }
    EXPECT_EQ(run.injected(), 2) << run.log();
    EXPECT_TRUE(s.running());
    run.expectLargeRecordsUntouched();
}

// Every puzzle's cases, and brenquo looked up for a new game.
const std::vector<NotReady> NOT_READY =
    notReadyCases(BRENQUO_FAULTS, {
                                      {"EndNewGameLookUp", "brenquo", "open", Stage::EndToGame},
                                  });

INSTANTIATE_TEST_SUITE_P(Faults, SmallDriveNotReady, testing::ValuesIn(NOT_READY),
                         [](const auto& info) { return std::string(info.param.name); });

// --- every other error ---------------------------------------------------------------------

class SmallHardError : public testing::TestWithParam<Hard> {};

TEST_P(SmallHardError, EndsTheProgramWithTheTerminalRestoredAndNoRecordHalfWritten) {
    const Hard& f = GetParam();
    Play run;
    const std::string shownAtMove = run.driveToFault(f.file, f.op, f.err, 0, f.stage);
    FaultRun::AtMessage message;
    ASSERT_NO_FATAL_FAILURE(run.expectErrorEnd(f.failures, message));

    run.expectRecordsAsWritten(f, shownAtMove);
    run.expectLargeRecordsUntouched();
}

// Every puzzle's cases.
const std::vector<Hard> HARD = hardCases(BRENQUO_FAULTS);

INSTANTIATE_TEST_SUITE_P(Faults, SmallHardError, testing::ValuesIn(HARD),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace small
}  // namespace
