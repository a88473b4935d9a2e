// Record files that may only be read. vorlith opens such a file for reading, shows
// its record, and plays; the first write to it (F10, or the end of a game that beats
// it) ends the program through the error trap, and the file keeps every byte.
// The refusal comes from the fault-injection library (an open for writing fails
// with EACCES or EROFS), so it works the same for root, whom file modes do not stop.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/fastclock.h"
#include "tests/support/fixtures.h"
#include "tests/support/ptyharness.h"

namespace {

using namespace std::chrono_literals;
namespace keys = e2e::keys;

// One move from the picture: the left arrow solves the board.
constexpr fixtures::Colors START = fixtures::ONE_MOVE_FROM_SOLVED;

const std::string MOVES = fixtures::movesRecord(300) + "tail";  // and bytes after record 1
const std::string CLOCK = "12:34\r\n";
const std::string MOVES_RESET = fixtures::movesRecord(9999) + "tail";
const std::string UNBEATABLE_MOVES = fixtures::movesRecord(-1);  // no game has fewer moves
const std::string UNBEATABLE_CLOCK = "00:00";                    // nor a shorter time

enum class Trigger {
    None,       // the refusal is already met at start-up
    Reset,      // F10
    WinToMenu,  // the one-move game, then Esc
};

struct ReadOnly {
    const char* name;
    std::vector<const char*> readOnly;  // files refused for writing
    const char* err;
    Trigger trigger;
    bool unbeatable = false;  // records no game beats: nothing is ever written
    bool movesMissing = false;
    // What follows: the program ends through the trap, or plays on to the menu.
    bool ends = true;
    bool movesWritten = false;  // bigmove.dat reset before bigclock.dat was refused
};

void PrintTo(const ReadOnly& c, std::ostream* os) {
    *os << c.name;
}

class ReadOnlyRecords : public testing::TestWithParam<ReadOnly> {};

TEST_P(ReadOnlyRecords, AreReadAndTheFirstWriteEndsTheProgramWithTheFileUnchanged) {
    const ReadOnly& c = GetParam();
    e2e::ScratchDir dir;
    fixtures::layOut(dir, {.start = START});
    const std::string moves = c.unbeatable ? UNBEATABLE_MOVES : MOVES;
    const std::string clock = c.unbeatable ? UNBEATABLE_CLOCK : CLOCK;
    if (c.movesMissing)
        std::filesystem::remove(dir.file("bigmove.dat"));
    else
        dir.write("bigmove.dat", moves);
    dir.write("bigclock.dat", clock);

    std::vector<std::pair<std::string, std::string>> env = {{"LD_PRELOAD", FAULTINJECT_LIB},
                                                            {"ASAN_OPTIONS", "verify_asan_link_order=0"}};
    for (std::size_t i = 0; i < c.readOnly.size(); ++i) {
        const std::string prefix = i == 0 ? "FAULT" : "FAULT" + std::to_string(i);
        env.emplace_back(prefix + "_PATH", c.readOnly[i]);
        env.emplace_back(prefix + "_OP", "openw");
        env.emplace_back(prefix + "_ERRNO", c.err);
    }
    // A won game's celebration passes on the fast clock.
    if (c.trigger == Trigger::WinToMenu) env = fastclock::fast(std::move(env));
    e2e::Session s({.argv = {"./vorlith"}, .env = env, .workdir = dir.path(), .audioDriver = "none"});

    if (c.trigger != Trigger::None) {
        ASSERT_TRUE(s.waitFor([&] { return s.pageText(12, 33, 3) == "00:"; })) << s.dump();
        // The records box shows what the read-only files hold.
        EXPECT_EQ(s.pageText(11, 3, 5), c.unbeatable ? "   -1" : "  300");
        EXPECT_EQ(s.pageText(16, 3, 5), clock.substr(0, 5));
        if (c.trigger == Trigger::Reset) {
            s.send(keys::F(10));
        } else {
            s.send(keys::LEFT);
            ASSERT_TRUE(s.waitFor([&] { return s.pageText(22, 15, 12) == "Esc for MENU"; }, 60s)) << s.dump();
            EXPECT_EQ(s.pageText(c.unbeatable ? 10 : 6, c.unbeatable ? 14 : 8, c.unbeatable ? 11 : 24),
                      c.unbeatable ? " WELL DONE " : "  YOU HOLD TWO RECORDS  ");
            s.send(keys::ESC);
        }
    }

    if (c.ends) {
        ASSERT_TRUE(s.waitFor([&] { return s.pageText(1, 1, 36) == "UNDEFINED ERROR, terminating program"; }))
            << s.dump();
        const auto status = s.waitExit(15s);
        ASSERT_TRUE(status) << s.dump();
        EXPECT_EQ(*status, (e2e::ExitStatus{true, 1, 0})) << e2e::describe(*status);  // an end by error
        EXPECT_TRUE(s.waitFor([&] { return !s.altScreen() && s.cursorVisible(); })) << s.dump();
    } else {
        ASSERT_TRUE(s.waitFor([&] { return s.pageText(2, 14, 14) == "TESSELMORAVINE"; })) << s.dump();
        EXPECT_TRUE(s.running());
    }

    if (c.movesMissing) {
        EXPECT_FALSE(dir.exists("bigmove.dat"));  // not created behind the refusal
    } else {
        EXPECT_EQ(dir.read("bigmove.dat"), c.movesWritten ? MOVES_RESET : moves);
    }
    EXPECT_EQ(dir.read("bigclock.dat"), clock);
}

const ReadOnly CASES[] = {
    {.name = "MovesRefusedResetEnds",
     .readOnly = {"bigmove.dat"},
     .err = "EACCES",
     .trigger = Trigger::Reset},
    {.name = "MovesWriteProtectedResetEnds",
     .readOnly = {"bigmove.dat"},
     .err = "EROFS",
     .trigger = Trigger::Reset},
    // bigmove.dat is written first, so it holds the reset when bigclock.dat refuses.
    {.name = "ClockRefusedResetEnds",
     .readOnly = {"bigclock.dat"},
     .err = "EACCES",
     .trigger = Trigger::Reset,
     .movesWritten = true},
    {.name = "MovesWriteProtectedRecordGameEnds",
     .readOnly = {"bigmove.dat"},
     .err = "EROFS",
     .trigger = Trigger::WinToMenu},
    // A game that beats neither record writes nothing, so read-only files never matter.
    {.name = "BothRefusedNoRecordPlaysOn",
     .readOnly = {"bigmove.dat", "bigclock.dat"},
     .err = "EACCES",
     .trigger = Trigger::WinToMenu,
     .unbeatable = true,
     .ends = false},
    // A missing file that may not be created cannot even be read: the refusal ends it.
    {.name = "MovesMissingAndRefusedEndsAtStartUp",
     .readOnly = {"bigmove.dat"},
     .err = "EACCES",
     .trigger = Trigger::None,
     .movesMissing = true},
};

INSTANTIATE_TEST_SUITE_P(Records, ReadOnlyRecords, testing::ValuesIn(CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// The same with a file whose mode forbids writing, for a user whom the mode stops.
TEST(ReadOnlyRecords, FileModeReadOnlyIsReadAndResetEndsTheProgram) {
    e2e::ScratchDir dir;
    fixtures::layOut(dir, {.start = START});
    dir.write("bigmove.dat", MOVES);
    dir.write("bigclock.dat", CLOCK);
    ASSERT_EQ(chmod(dir.file("bigmove.dat").c_str(), 0444), 0);
    if (access(dir.file("bigmove.dat").c_str(), W_OK) == 0) GTEST_SKIP() << "this user may write any file";

    e2e::Session s({.argv = {"./vorlith"}, .workdir = dir.path(), .audioDriver = "none"});
    ASSERT_TRUE(s.waitFor([&] { return s.pageText(12, 33, 3) == "00:"; })) << s.dump();
    EXPECT_EQ(s.pageText(11, 3, 5), "  300");
    s.send(keys::F(10));
    ASSERT_TRUE(s.waitFor([&] { return s.pageText(1, 1, 36) == "UNDEFINED ERROR, terminating program"; }))
        << s.dump();
    const auto status = s.waitExit(15s);
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, (e2e::ExitStatus{true, 1, 0})) << e2e::describe(*status);  // an end by error
    EXPECT_EQ(dir.read("bigmove.dat"), MOVES);
    EXPECT_EQ(dir.read("bigclock.dat"), CLOCK);
}

}  // namespace
