// Disk faults in brenquo: each of its file and program operations fails in turn,
// through the preloaded fault-injection library. A drive that is not ready prompts,
// Return retries, and the game goes on where it was; any other error ends the
// program with its message and the terminal given back, and the small record files
// hold what had been written before the failure, byte for byte. The large puzzle's
// records are never touched.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/faultcases.h"
#include "tests/support/fixtures.h"
#include "tests/support/ptyharness.h"

namespace {

using namespace std::chrono_literals;
namespace keys = e2e::keys;
using fixtures::smallCellCol;
using fixtures::smallCellRow;

using namespace faultcases;

constexpr fixtures::SmallColours START = fixtures::SMALL_ONE_MOVE_FROM_SOLVED;  // the left arrow solves it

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
                EXPECT_EQ(fixtures::solidColour(s, row, col), k == 8 ? 0 : START[k - 1]) << k;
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
            EXPECT_EQ(fixtures::solidColour(s, smallCellRow(8), smallCellCol(8)), START[4]);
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
const std::vector<NotReady> NOT_READY = notReadyCases(BRENQUO_FAULTS, {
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

}  // namespace
