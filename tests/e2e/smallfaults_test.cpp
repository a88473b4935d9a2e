// Disk faults in brenquo: each of its file and program operations fails in turn,
// through the preloaded fault-injection library. A drive that is not ready prompts,
// Return retries, and the game goes on where it was; any other error ends the
// program with its message and the terminal given back, and the small record files
// hold what had been written before the failure, byte for byte. The large puzzle's
// records are never touched.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "fixtures.h"
#include "harness.h"

namespace {

using namespace std::chrono_literals;
namespace keys = e2e::keys;
using fixtures::smallCellCol;
using fixtures::smallCellRow;

constexpr fixtures::SmallColours START = fixtures::SMALL_ONE_MOVE_FROM_SOLVED;  // the left arrow solves it

// Record 1 of each small file, and bytes after it that no write may touch.
const std::string MOVES_BEFORE = fixtures::movesRecord(300) + "tail";
const std::string CLOCK_BEFORE = "12:34\r\n";
const std::string MOVES_RESET = fixtures::movesRecord(9999) + "tail";
const std::string CLOCK_RESET = "59:59\r\n";
const std::string MOVES_ONE = fixtures::movesRecord(1) + "tail";

// Five fault slots for seven pattern files: a run that picks one of the other two
// shows no fault and is started again.
constexpr const char* PATTERN = "smlclr?.dat";
constexpr int PATTERN_SLOTS = 5;
constexpr int PATTERN_ATTEMPTS = 12;

using Env = std::vector<std::pair<std::string, std::string>>;

Env faultEnv(const std::string& file, const std::string& op, const std::string& err, int count,
             const std::string& log) {
    Env env = {
        {"LD_PRELOAD", FAULTINJECT_LIB}, {"FAULT_LOG", log}, {"ASAN_OPTIONS", "verify_asan_link_order=0"}};
    const bool pattern = file == PATTERN;
    for (int slot = 0; slot < (pattern ? PATTERN_SLOTS : 1); ++slot) {
        const std::string prefix = slot == 0 ? "FAULT" : "FAULT" + std::to_string(slot);
        env.emplace_back(prefix + "_PATH", pattern ? "smlclr" + std::to_string(slot + 1) + ".dat" : file);
        env.emplace_back(prefix + "_OP", op);
        env.emplace_back(prefix + "_ERRNO", err);
        if (count > 0) env.emplace_back(prefix + "_COUNT", std::to_string(count));
    }
    return env;
}

enum class Stage { StartUp, Reset, Menu, EndToMenu, EndToGame };

struct Play {
    e2e::ScratchDir dir;
    std::string logPath = dir.file("faults.log");
    std::unique_ptr<e2e::Session> session;

    Play() {
        fixtures::layOutSmall(dir, {.start = START});
        dir.write("smlmove.dat", MOVES_BEFORE);
        dir.write("smlclock.dat", CLOCK_BEFORE);
    }
    std::string moves() const { return dir.read("smlmove.dat"); }
    std::string clock() const { return dir.read("smlclock.dat"); }
    void expectLargeRecordsUntouched() const {
        EXPECT_EQ(dir.read("bigmove.dat"), fixtures::LARGE_MOVES_RECORD);
        EXPECT_EQ(dir.read("bigclock.dat"), fixtures::LARGE_TIME_RECORD);
    }

    e2e::Session& s() { return *session; }
    int injected() const {
        std::ifstream in(logPath);
        int lines = 0;
        for (std::string line; std::getline(in, line);) ++lines;
        return lines;
    }
    std::string log() const { return dir.read("faults.log"); }
    bool playing() { return s().pageText(12, 33, 3) == "00:" && s().pageText(19, 2, 9) == "F1 = HELP"; }
    bool prompting() {
        return s().pageText(1, 26, 14) == "DISK NOT READY" && s().pageText(4, 29, 10) == "RETURN key" &&
               s().cursorVisible();
    }
    bool waitPrompt(int n) {
        return s().waitFor([&] { return injected() >= n && prompting(); });
    }
    bool atMenu() {
        return s().pageText(2, 14, 14) == "TESSELMORAVINE" && s().pageText(18, 5, 8) == "SELECT :";
    }

    // Starts brenquo (again while a pattern-file fault misses) and plays up to the
    // operation that fails; returns the clock text at the winning move, if any.
    std::string driveTo(const std::string& file, const std::string& op, const std::string& err, int count,
                        Stage stage) {
        for (int attempt = 1;; ++attempt) {
            session =
                std::make_unique<e2e::Session>(e2e::Options{.argv = {"./brenquo"},
                                                            .env = faultEnv(file, op, err, count, logPath),
                                                            .workdir = dir.path(),
                                                            .audioDriver = "none"});
            if (file != PATTERN) break;
            EXPECT_TRUE(s().waitFor([&] { return injected() > 0 || playing(); })) << s().dump();
            if (injected() > 0 || attempt == PATTERN_ATTEMPTS) break;
            session.reset();
        }
        if (stage == Stage::StartUp) return {};
        EXPECT_TRUE(s().waitFor([&] { return playing(); })) << s().dump();
        switch (stage) {
            case Stage::Reset:
                s().send(keys::F(10));
                break;
            case Stage::Menu:
                s().send(keys::ESC);
                break;
            case Stage::EndToMenu:
            case Stage::EndToGame: {
                const std::string shown = s().pageText(12, 33, 5);
                s().send(keys::LEFT);
                EXPECT_TRUE(s().waitFor([&] { return s().pageText(22, 15, 12) == "Esc for MENU"; }, 30s))
                    << s().dump();
                EXPECT_EQ(s().pageText(6, 8, 24), "  YOU HOLD TWO RECORDS  ");
                s().send(stage == Stage::EndToMenu ? keys::ESC : keys::RETURN);
                return shown;
            }
            default:
                break;
        }
        return {};
    }
};

int seconds(const std::string& t) {
    if (t.size() != 5 || t[2] != ':') return -1;
    return std::stoi(t.substr(0, 2)) * 60 + std::stoi(t.substr(3, 2));
}

// The clock as shown at the solving move, or a second or two later.
void expectClockRecordFrom(const std::string& stored, const std::string& shownAtMove) {
    ASSERT_EQ(stored.size(), CLOCK_BEFORE.size()) << stored;
    EXPECT_EQ(stored.substr(5), CLOCK_BEFORE.substr(5));
    const int got = seconds(stored.substr(0, 5)), at = seconds(shownAtMove);
    EXPECT_GE(got, at) << stored << " after " << shownAtMove;
    EXPECT_LE(got, at + 2) << stored << " after " << shownAtMove;
}

// --- drive not ready -------------------------------------------------------------------

struct NotReady {
    const char* name;
    const char* file;
    const char* op;
    Stage stage;
};
void PrintTo(const NotReady& f, std::ostream* os) {
    *os << f.name;
}

class SmallDriveNotReady : public testing::TestWithParam<NotReady> {};

TEST_P(SmallDriveNotReady, PromptsRetriesAndGoesOnWhereItWas) {
    const NotReady& f = GetParam();
    Play run;
    const std::string shownAtMove = run.driveTo(f.file, f.op, "ENOMEDIUM", 2, f.stage);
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
            for (int k = 1; k <= 9; ++k)
                EXPECT_EQ(s.pageFg(smallCellRow(k) + 2, smallCellCol(k) + 2), k == 8 ? 0 : START[k - 1]) << k;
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
            EXPECT_EQ(s.pageFg(smallCellRow(8), smallCellCol(8)), START[4]);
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

const NotReady NOT_READY[] = {
    {"OpenMoves", "smlmove.dat", "open", Stage::StartUp},
    {"ReadMoves", "smlmove.dat", "read", Stage::StartUp},
    {"OpenClock", "smlclock.dat", "open", Stage::StartUp},
    {"ReadClock", "smlclock.dat", "read", Stage::StartUp},
    {"OpenPattern", PATTERN, "open", Stage::StartUp},
    {"ReadPattern", PATTERN, "read", Stage::StartUp},
    {"ClosePattern", PATTERN, "close", Stage::StartUp},
    {"ResetWriteMoves", "smlmove.dat", "write", Stage::Reset},
    {"ResetWriteClock", "smlclock.dat", "write", Stage::Reset},
    {"MenuLookUp", "zembrak", "open", Stage::Menu},
    {"MenuStart", "zembrak", "exec", Stage::Menu},
    {"EndWriteMoves", "smlmove.dat", "write", Stage::EndToMenu},
    {"EndWriteClock", "smlclock.dat", "write", Stage::EndToMenu},
    {"EndMenuStart", "zembrak", "exec", Stage::EndToMenu},
    {"EndNewGameLookUp", "brenquo", "open", Stage::EndToGame},
    {"EndNewGameStart", "brenquo", "exec", Stage::EndToGame},
};

INSTANTIATE_TEST_SUITE_P(Faults, SmallDriveNotReady, testing::ValuesIn(NOT_READY),
                         [](const auto& info) { return std::string(info.param.name); });

// --- every other error ---------------------------------------------------------------------

enum class Written { Nothing, Moves, Both };

struct Hard {
    const char* name;
    const char* file;
    const char* op;
    const char* err;
    Stage stage;
    Written written;
    int failures = 1;  // a record file refused for writing is then opened for reading, which fails too
};
void PrintTo(const Hard& f, std::ostream* os) {
    *os << f.name;
}

class SmallHardError : public testing::TestWithParam<Hard> {};

TEST_P(SmallHardError, EndsTheProgramWithTheTerminalRestoredAndNoRecordHalfWritten) {
    const Hard& f = GetParam();
    Play run;
    const std::string shownAtMove = run.driveTo(f.file, f.op, f.err, 0, f.stage);
    auto& s = run.s();
    ASSERT_TRUE(s.waitFor([&] { return s.pageText(1, 1, 36) == "UNDEFINED ERROR, terminating program"; }))
        << run.log() << s.dump();
    EXPECT_FALSE(run.prompting());
    EXPECT_EQ(run.injected(), f.failures) << run.log();
    const auto status = s.waitExit(15s);
    ASSERT_TRUE(status) << "still running: " << s.dump();
    EXPECT_EQ(*status, (e2e::ExitStatus{true, 0, 0})) << e2e::describe(*status);
    EXPECT_TRUE(s.waitFor([&] { return !s.altScreen() && s.cursorVisible(); })) << s.dump();
    EXPECT_FALSE(run.atMenu());

    switch (f.written) {
        case Written::Nothing:
            EXPECT_EQ(run.moves(), MOVES_BEFORE);
            EXPECT_EQ(run.clock(), CLOCK_BEFORE);
            break;
        case Written::Moves:
            EXPECT_EQ(run.moves(), f.stage == Stage::Reset ? MOVES_RESET : MOVES_ONE);
            EXPECT_EQ(run.clock(), CLOCK_BEFORE);
            break;
        case Written::Both:
            EXPECT_EQ(run.moves(), MOVES_ONE);
            expectClockRecordFrom(run.clock(), shownAtMove);
            break;
    }
    run.expectLargeRecordsUntouched();
}

const Hard HARD[] = {
    {"OpenMovesReadOnlyDisk", "smlmove.dat", "open", "EROFS", Stage::StartUp, Written::Nothing, 2},
    {"ReadMovesMediaError", "smlmove.dat", "read", "EIO", Stage::StartUp, Written::Nothing},
    {"OpenClockMediaError", "smlclock.dat", "open", "EIO", Stage::StartUp, Written::Nothing},
    {"ReadClockMediaError", "smlclock.dat", "read", "EIO", Stage::StartUp, Written::Nothing},
    {"OpenPatternMediaError", PATTERN, "open", "EIO", Stage::StartUp, Written::Nothing},
    {"ReadPatternMediaError", PATTERN, "read", "EIO", Stage::StartUp, Written::Nothing},
    {"ClosePatternMediaError", PATTERN, "close", "EIO", Stage::StartUp, Written::Nothing},
    {"ResetMovesDiskFull", "smlmove.dat", "write", "ENOSPC", Stage::Reset, Written::Nothing},
    {"ResetClockMediaError", "smlclock.dat", "write", "EIO", Stage::Reset, Written::Moves},
    {"MenuLookUpMediaError", "zembrak", "open", "EIO", Stage::Menu, Written::Nothing},
    {"MenuStartMediaError", "zembrak", "exec", "EIO", Stage::Menu, Written::Nothing},
    {"EndMovesDiskFull", "smlmove.dat", "write", "ENOSPC", Stage::EndToMenu, Written::Nothing},
    {"EndClockReadOnlyDisk", "smlclock.dat", "write", "EROFS", Stage::EndToMenu, Written::Moves},
    {"EndMenuStartMediaError", "zembrak", "exec", "EIO", Stage::EndToMenu, Written::Both},
    {"EndNewGameStartMediaError", "brenquo", "exec", "EIO", Stage::EndToGame, Written::Both},
};

INSTANTIATE_TEST_SUITE_P(Faults, SmallHardError, testing::ValuesIn(HARD),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
