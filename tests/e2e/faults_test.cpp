// Disk faults in the real programs. Every operation of vorlith and of brenquo that
// reaches a drive fails in turn, through the preloaded fault-injection library: a
// drive that is not ready prompts, Return retries, and once the drive answers the
// game goes on exactly where it was; any other error ends the program with its
// message and the terminal given back, and the record files hold what had been
// written before the failure, byte for byte. brenquo never touches the large
// puzzle's records. Each case runs on both puzzles, named by the program.
#include <gtest/gtest.h>

#include <ostream>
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
using fixtures::smallCellCol;
using fixtures::smallCellRow;
using namespace faultcases;

// --- the two puzzles -------------------------------------------------------------------------

// One move from the picture: the left arrow solves either board.
constexpr fixtures::Colors LARGE_START = fixtures::ONE_MOVE_FROM_SOLVED;
constexpr fixtures::SmallColors SMALL_START = fixtures::SMALL_ONE_MOVE_FROM_SOLVED;

constexpr const char* LARGE_PATTERN = "bigclr?.dat";
const FaultGame VORLITH_FAULTS{.self = "vorlith",
                               .program = "./vorlith",
                               .pattern = LARGE_PATTERN,
                               .movesFile = "bigmove.dat",
                               .clockFile = "bigclock.dat",
                               .verdictWait = 60s,
                               .promptInFull = true};
const FaultGame BRENQUO_FAULTS{.self = "brenquo",
                               .program = "./brenquo",
                               .pattern = "smlclr?.dat",
                               .movesFile = "smlmove.dat",
                               .clockFile = "smlclock.dat",
                               .verdictWait = 30s,
                               .promptInFull = false};

// What the fault tests need to know of a puzzle beyond its files: its board on the
// screen, and the records of the other puzzle it must leave alone.
struct Kind {
    const FaultGame& game;
    void (*layOut)(const e2e::ScratchDir& dir);
    // Every square of the start arrangement in its colour, the hole black.
    void (*expectStartArrangement)(e2e::Session& s);
    // The down arrow from the start: the square above the hole slid into it.
    void (*expectMovedDown)(e2e::Session& s);
    void (*expectOtherRecordsUntouched)(const e2e::ScratchDir& dir);
};

const Kind LARGE{
    VORLITH_FAULTS,
    [](const e2e::ScratchDir& dir) { fixtures::layOut(dir, {.start = LARGE_START}); },
    [](e2e::Session& s) {
        for (int k = 1; k <= 25; ++k)
            EXPECT_EQ(fixtures::solidColor(s, cellRow(k), cellCol(k)), k == 24 ? 0 : LARGE_START[k - 1])
                << "cell " << k;
    },
    [](e2e::Session& s) {
        EXPECT_EQ(fixtures::solidColor(s, cellRow(24), cellCol(24)), LARGE_START[19 - 1]);
    },
    [](const e2e::ScratchDir&) {},  // the small puzzle has no records of its own there
};

const Kind SMALL{
    BRENQUO_FAULTS,
    [](const e2e::ScratchDir& dir) { fixtures::layOutSmall(dir, {.start = SMALL_START}); },
    [](e2e::Session& s) {
        for (int k = 1; k <= 9; ++k) {
            const int row = smallCellRow(k) + 2, col = smallCellCol(k) + 2;
            EXPECT_EQ(fixtures::solidColor(s, row, col), k == 8 ? 0 : SMALL_START[k - 1]) << "cell " << k;
        }
    },
    [](e2e::Session& s) {
        EXPECT_EQ(fixtures::solidColor(s, smallCellRow(8), smallCellCol(8)), SMALL_START[5 - 1]);
    },
    [](const e2e::ScratchDir& dir) {
        EXPECT_EQ(dir.read("bigmove.dat"), fixtures::LARGE_MOVES_RECORD);
        EXPECT_EQ(dir.read("bigclock.dat"), fixtures::LARGE_TIME_RECORD);
    },
};

// A run in the puzzle's game directory, with the records every fault case starts from.
struct Play : FaultRun {
    explicit Play(const Kind& kind) : FaultRun(kind.game) {
        kind.layOut(dir);
        writeRecords();
    }
};

// A row of a fault table for one of the puzzles; named "vorlith_OpenMoves".
template <class Row>
struct Case {
    const Kind* kind;
    Row row;
};

template <class Row>
void PrintTo(const Case<Row>& c, std::ostream* os) {
    *os << c.kind->game.self << ": ";
    PrintTo(c.row, os);
}

template <class Row>
std::vector<Case<Row>> bothPuzzles(const std::vector<Row>& large, const std::vector<Row>& small) {
    std::vector<Case<Row>> cases;
    for (const Row& r : large) cases.push_back({&LARGE, r});
    for (const Row& r : small) cases.push_back({&SMALL, r});
    return cases;
}

template <class Row>
std::string caseName(const testing::TestParamInfo<Case<Row>>& info) {
    return std::string(info.param.kind->game.self) + "_" + info.param.row.name;
}

// --- drive not ready: prompt, retry, prompt, retry, go on ------------------------------------

class DriveNotReady : public testing::TestWithParam<Case<NotReady>> {};

TEST_P(DriveNotReady, PromptsRetriesAndGoesOnWhereItWas) {
    const Kind& kind = *GetParam().kind;
    const NotReady& f = GetParam().row;
    Play run(kind);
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
            // The whole start arrangement was read.
            kind.expectStartArrangement(s);
            EXPECT_EQ(run.moves(), MOVES_BEFORE);
            EXPECT_EQ(run.clock(), CLOCK_BEFORE);
            break;
        case Stage::Reset:
            ASSERT_TRUE(s.waitFor([&] {
                return s.pageText(11, 3, 5) == " 9999" && s.pageText(16, 3, 5) == "59:59";
            })) << s.dump();
            EXPECT_EQ(s.pageText(1, 26, 14), std::string(14, ' '));
            EXPECT_EQ(s.pageText(3, 33, 5), "     ");  // the prompt's corner stays blank
            // Play goes on from the same hole.
            s.send(keys::DOWN);
            EXPECT_TRUE(s.waitFor([&] { return s.pageText(22, 20, 4) == "   1"; })) << s.dump();
            kind.expectMovedDown(s);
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
    kind.expectOtherRecordsUntouched(run.dir);
}

// Every puzzle's cases, and brenquo looked up for a new game.
INSTANTIATE_TEST_SUITE_P(
    Faults, DriveNotReady,
    testing::ValuesIn(bothPuzzles(notReadyCases(VORLITH_FAULTS),
                                  notReadyCases(BRENQUO_FAULTS,
                                                {
                                                    {"EndNewGameLookUp", "brenquo", "open", Stage::EndToGame},
                                                }))),
    caseName<NotReady>);

// --- every other error: the message, a clean end, the files as far as they got -------------------

class HardError : public testing::TestWithParam<Case<Hard>> {};

TEST_P(HardError, EndsTheProgramWithTheTerminalRestoredAndNoRecordHalfWritten) {
    const Kind& kind = *GetParam().kind;
    const Hard& f = GetParam().row;
    Play run(kind);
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
    kind.expectOtherRecordsUntouched(run.dir);
}

// Every puzzle's cases, and more ways the large puzzle's files fail.
INSTANTIATE_TEST_SUITE_P(
    Faults, HardError,
    testing::ValuesIn(bothPuzzles(
        hardCases(
            VORLITH_FAULTS,
            {
                {"OpenMovesMediaError", "bigmove.dat", "open", "EIO", Stage::StartUp, Written::Nothing},
                {"OpenClockReadOnlyDisk", "bigclock.dat", "open", "EROFS", Stage::StartUp, Written::Nothing,
                 2},
                {"OpenPatternReadOnlyDisk", LARGE_PATTERN, "open", "EROFS", Stage::StartUp, Written::Nothing},
                {"ResetMovesReadOnlyDisk", "bigmove.dat", "write", "EROFS", Stage::Reset, Written::Nothing},
                {"ResetMovesMediaError", "bigmove.dat", "write", "EIO", Stage::Reset, Written::Nothing},
                {"ResetClockDiskFull", "bigclock.dat", "write", "ENOSPC", Stage::Reset, Written::Moves},
            }),
        hardCases(BRENQUO_FAULTS))),
    caseName<Hard>);

}  // namespace
