// Disk faults in the real programs. Every operation of vorlith that reaches a
// drive fails in turn, through the preloaded fault-injection library: a drive that
// is not ready prompts, Return retries, and once the drive answers the game goes on
// exactly where it was; any other error ends the program with its message, exit
// status 0 and the terminal given back, and the record files hold what had been
// written before the failure, byte for byte.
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

// --- the game directory ------------------------------------------------------------

using fixtures::cellCol;
using fixtures::cellRow;

// One move from the picture: the left arrow solves the board.
constexpr fixtures::Colours START = fixtures::ONE_MOVE_FROM_SOLVED;

// Record 1 of each file, and bytes after it that no write may touch.
const std::string MOVES_BEFORE = fixtures::movesRecord(300) + "tail";
const std::string CLOCK_BEFORE = "12:34\r\n";
const std::string MOVES_RESET = fixtures::movesRecord(9999) + "tail";  // F10
const std::string CLOCK_RESET = "59:59\r\n";
const std::string MOVES_ONE = fixtures::movesRecord(1) + "tail";       // a game of one move

struct GameDir {
    e2e::ScratchDir dir;
    GameDir() {
        fixtures::layOut(dir, {.start = START});
        dir.write("bigmove.dat", MOVES_BEFORE);
        dir.write("bigclock.dat", CLOCK_BEFORE);
    }
    std::string moves() const { return dir.read("bigmove.dat"); }
    std::string clock() const { return dir.read("bigclock.dat"); }
};

// --- faults and sessions ------------------------------------------------------------

// The library has five fault slots and the game opens one of seven pattern files at
// random, so a pattern-file fault is set on the first five names; a run that picks
// one of the other two shows no fault and is started again.
constexpr const char* PATTERN = "bigclr?.dat";
constexpr int PATTERN_SLOTS = 5;
constexpr int PATTERN_ATTEMPTS = 12;  // (2/7)^12: a run of misses is not worth fearing

using Env = std::vector<std::pair<std::string, std::string>>;

Env faultEnv(const std::string& file, const std::string& op, const std::string& err, int count,
             const std::string& log) {
    Env env = {{"LD_PRELOAD", FAULTINJECT_LIB}, {"FAULT_LOG", log}, {"ASAN_OPTIONS", "verify_asan_link_order=0"}};
    const bool pattern = file == PATTERN;
    for (int slot = 0; slot < (pattern ? PATTERN_SLOTS : 1); ++slot) {
        const std::string prefix = slot == 0 ? "FAULT" : "FAULT" + std::to_string(slot);
        env.emplace_back(prefix + "_PATH", pattern ? "bigclr" + std::to_string(slot + 1) + ".dat" : file);
        env.emplace_back(prefix + "_OP", op);
        env.emplace_back(prefix + "_ERRNO", err);
        if (count > 0) env.emplace_back(prefix + "_COUNT", std::to_string(count));
    }
    return env;
}

struct Play {
    GameDir game;
    std::string logPath = game.dir.file("faults.log");
    std::unique_ptr<e2e::Session> session;

    void start(Env env) {
        session = std::make_unique<e2e::Session>(e2e::Options{
            .argv = {"./vorlith"}, .env = std::move(env), .workdir = game.dir.path(), .audioDriver = "none"});
    }
    e2e::Session& s() { return *session; }

    int injected() const {
        std::ifstream in(logPath);
        int lines = 0;
        for (std::string line; std::getline(in, line);) ++lines;
        return lines;
    }
    std::string log() const { return game.dir.read("faults.log"); }

    bool playing() { return s().pageText(12, 33, 3) == "00:" && s().pageText(19, 2, 9) == "F1 = HELP"; }
    bool waitPlaying() {
        return s().waitFor([&] { return playing(); });
    }
    bool prompting() {
        return s().pageText(1, 26, 14) == "DISK NOT READY" && s().pageText(2, 30, 7) == "CORRECT" &&
               s().pageText(3, 30, 8) == "and type" && s().pageText(4, 29, 10) == "RETURN key" &&
               s().cursorVisible();
    }
    // The n-th prompt: n faults injected so far, and the prompt on view.
    bool waitPrompt(int n) {
        return s().waitFor([&] { return injected() >= n && prompting(); });
    }
    bool atMenu() { return s().pageText(2, 14, 14) == "TESSELMORAVINE" && s().pageText(18, 5, 8) == "SELECT :"; }
    bool restored() { return !s().altScreen() && s().cursorVisible(); }
};

// --- what the fault interrupts -----------------------------------------------------------

enum class Stage {
    StartUp,     // loading the records, reading the pattern file
    Reset,       // F10 writes both records
    Menu,        // Esc starts zembrak
    EndToMenu,   // a solved game, then Esc: the records are written, zembrak starts
    EndToGame,   // a solved game, then Return: the records are written, vorlith starts again
};

const char* stageName(Stage s) {
    switch (s) {
        case Stage::StartUp: return "start-up";
        case Stage::Reset: return "F10";
        case Stage::Menu: return "Esc";
        case Stage::EndToMenu: return "end of game, Esc";
        case Stage::EndToGame: return "end of game, Return";
    }
    return "?";
}

// The clock text of mm:ss as seconds.
int seconds(const std::string& t) {
    if (t.size() != 5 || t[2] != ':') return -1;
    return std::stoi(t.substr(0, 2)) * 60 + std::stoi(t.substr(3, 2));
}

// Starts the run (again if a pattern-file fault missed) and plays it up to the
// operation that fails; returns the clock text at the winning move, if one was made.
std::string driveToFault(Play& run, const std::string& file, const std::string& op, const std::string& err,
                         int count, Stage stage) {
    for (int attempt = 1;; ++attempt) {
        run.start(faultEnv(file, op, err, count, run.logPath));
        if (file != PATTERN) break;
        // Either the chosen file's fault shows, or the game plays from an unfaulted file.
        EXPECT_TRUE(run.s().waitFor([&] { return run.injected() > 0 || run.playing(); })) << run.s().dump();
        if (run.injected() > 0 || attempt == PATTERN_ATTEMPTS) break;
        run.session.reset();
    }
    auto& s = run.s();
    if (stage == Stage::StartUp) return {};
    EXPECT_TRUE(run.waitPlaying()) << s.dump();
    switch (stage) {
        case Stage::Reset: s.send(keys::F(10)); break;
        case Stage::Menu: s.send(keys::ESC); break;
        case Stage::EndToMenu:
        case Stage::EndToGame: {
            const std::string shown = s.pageText(12, 33, 5);
            s.send(keys::LEFT);
            // Celebration, then the verdict: both records beaten.
            EXPECT_TRUE(s.waitFor([&] { return s.pageText(22, 15, 12) == "Esc for MENU"; }, 60s)) << s.dump();
            EXPECT_EQ(s.pageText(6, 8, 24), "  YOU HOLD TWO RECORDS  ");
            s.send(stage == Stage::EndToMenu ? keys::ESC : keys::RETURN);
            return shown;
        }
        default: break;
    }
    return {};
}

// The clock record a game of one move writes: the clock as shown at the move, or a
// second or two later if the second turned while the key was on its way.
void expectClockRecordFrom(const std::string& stored, const std::string& shownAtMove) {
    ASSERT_EQ(stored.size(), CLOCK_BEFORE.size()) << stored;
    EXPECT_EQ(stored.substr(5), CLOCK_BEFORE.substr(5));
    const int got = seconds(stored.substr(0, 5)), at = seconds(shownAtMove);
    EXPECT_GE(got, at) << stored << " after " << shownAtMove;
    EXPECT_LE(got, at + 2) << stored << " after " << shownAtMove;
}

// --- drive not ready: prompt, retry, prompt, retry, go on ------------------------------------

struct NotReady {
    const char* name;
    const char* file;
    const char* op;
    Stage stage;
};

void PrintTo(const NotReady& f, std::ostream* os) {
    *os << f.op << " " << f.file << " at " << stageName(f.stage);
}

class DriveNotReady : public testing::TestWithParam<NotReady> {};

TEST_P(DriveNotReady, PromptsRetriesAndGoesOnWhereItWas) {
    const NotReady& f = GetParam();
    Play run;
    const std::string shownAtMove = driveToFault(run, f.file, f.op, "ENOMEDIUM", 2, f.stage);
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
                EXPECT_EQ(s.pageFg(cellRow(k), cellCol(k)), START[k - 1]) << "cell " << k;
            }
            EXPECT_EQ(s.pageFg(cellRow(24), cellCol(24)), 0);
            EXPECT_EQ(run.game.moves(), MOVES_BEFORE);
            EXPECT_EQ(run.game.clock(), CLOCK_BEFORE);
            break;
        case Stage::Reset:
            ASSERT_TRUE(s.waitFor([&] { return s.pageText(11, 3, 5) == " 9999" && s.pageText(16, 3, 5) == "59:59"; }))
                << s.dump();
            EXPECT_EQ(s.pageText(1, 26, 14), std::string(14, ' '));
            EXPECT_EQ(s.pageText(3, 33, 5), "     ");  // the prompt's corner of the miniature stays blank
            // Play goes on from the same hole.
            s.send(keys::DOWN);
            EXPECT_TRUE(s.waitFor([&] { return s.pageText(22, 20, 4) == "   1"; })) << s.dump();
            EXPECT_EQ(s.pageFg(cellRow(24), cellCol(24)), START[19 - 1]);
            EXPECT_EQ(run.game.moves(), MOVES_RESET);
            EXPECT_EQ(run.game.clock(), CLOCK_RESET);
            break;
        case Stage::Menu:
            ASSERT_TRUE(s.waitFor([&] { return run.atMenu(); })) << s.dump();
            EXPECT_EQ(run.game.moves(), MOVES_BEFORE);
            EXPECT_EQ(run.game.clock(), CLOCK_BEFORE);
            break;
        case Stage::EndToMenu:
        case Stage::EndToGame:
            if (f.stage == Stage::EndToMenu) {
                ASSERT_TRUE(s.waitFor([&] { return run.atMenu(); })) << s.dump();
            } else {
                // A fresh game, which has loaded the records just written.
                ASSERT_TRUE(s.waitFor([&] { return run.playing() && s.pageText(11, 3, 5) == "    1"; })) << s.dump();
            }
            EXPECT_EQ(run.game.moves(), MOVES_ONE);
            expectClockRecordFrom(run.game.clock(), shownAtMove);
            break;
    }
    EXPECT_EQ(run.injected(), 2) << run.log();
    EXPECT_TRUE(s.running());
    EXPECT_TRUE(s.altScreen());
}

const NotReady NOT_READY[] = {
    {"OpenMoves", "bigmove.dat", "open", Stage::StartUp},
    {"ReadMoves", "bigmove.dat", "read", Stage::StartUp},
    {"OpenClock", "bigclock.dat", "open", Stage::StartUp},
    {"ReadClock", "bigclock.dat", "read", Stage::StartUp},
    {"OpenPattern", PATTERN, "open", Stage::StartUp},
    {"ReadPattern", PATTERN, "read", Stage::StartUp},
    {"ClosePattern", PATTERN, "close", Stage::StartUp},
    {"ResetWriteMoves", "bigmove.dat", "write", Stage::Reset},
    {"ResetWriteClock", "bigclock.dat", "write", Stage::Reset},
    {"MenuLookUp", "zembrak", "open", Stage::Menu},
    {"MenuStart", "zembrak", "exec", Stage::Menu},
    {"EndWriteMoves", "bigmove.dat", "write", Stage::EndToMenu},
    {"EndWriteClock", "bigclock.dat", "write", Stage::EndToMenu},
    {"EndMenuStart", "zembrak", "exec", Stage::EndToMenu},
    {"EndNewGameStart", "vorlith", "exec", Stage::EndToGame},
};

INSTANTIATE_TEST_SUITE_P(Faults, DriveNotReady, testing::ValuesIn(NOT_READY),
                         [](const auto& info) { return std::string(info.param.name); });

// --- every other error: the message, a clean end, the files as far as they got -------------------

enum class Written {
    Nothing,     // both files as they were
    Moves,       // bigmove.dat written, bigclock.dat as it was
    Both,        // both records written before the failing operation
};

struct Hard {
    const char* name;
    const char* file;
    const char* op;
    const char* err;
    Stage stage;
    Written written;
    // A record file refused for writing is opened for reading only next, which
    // fails as well on such a disk.
    int failures = 1;
};

void PrintTo(const Hard& f, std::ostream* os) {
    *os << f.op << " " << f.file << " " << f.err << " at " << stageName(f.stage);
}

class HardError : public testing::TestWithParam<Hard> {};

TEST_P(HardError, EndsTheProgramWithTheTerminalRestoredAndNoRecordHalfWritten) {
    const Hard& f = GetParam();
    Play run;
    const std::string shownAtMove = driveToFault(run, f.file, f.op, f.err, 0, f.stage);
    auto& s = run.s();

    ASSERT_TRUE(s.waitFor([&] { return s.pageText(1, 1, 36) == "UNDEFINED ERROR, terminating program"; }))
        << run.log() << s.dump();
    const auto messageSeen = e2e::Clock::now();
    EXPECT_GT(s.bells(), 0);  // the bell comes before the message
    EXPECT_FALSE(run.prompting());
    EXPECT_EQ(run.injected(), f.failures) << run.log();

    const auto status = s.waitExit(15s);
    ASSERT_TRUE(status) << "still running: " << s.dump();
    EXPECT_EQ(*status, (e2e::ExitStatus{true, 0, 0})) << e2e::describe(*status);
    EXPECT_TRUE(s.waitFor([&] { return run.restored(); })) << s.dump();
    EXPECT_FALSE(run.atMenu());  // nothing was started after it
    // The message stays long enough to be read (a pause of 2 s) before the terminal is given back.
    const auto out = s.output();
    ASSERT_FALSE(out.empty());
    EXPECT_GE(out.back().at - messageSeen, 1s);

    switch (f.written) {
        case Written::Nothing:
            EXPECT_EQ(run.game.moves(), MOVES_BEFORE);
            EXPECT_EQ(run.game.clock(), CLOCK_BEFORE);
            break;
        case Written::Moves:
            EXPECT_EQ(run.game.moves(), f.stage == Stage::Reset ? MOVES_RESET : MOVES_ONE);
            EXPECT_EQ(run.game.clock(), CLOCK_BEFORE);
            break;
        case Written::Both:
            EXPECT_EQ(run.game.moves(), MOVES_ONE);
            expectClockRecordFrom(run.game.clock(), shownAtMove);
            break;
    }
}

const Hard HARD[] = {
    {"OpenMovesReadOnlyDisk", "bigmove.dat", "open", "EROFS", Stage::StartUp, Written::Nothing, 2},
    {"OpenMovesMediaError", "bigmove.dat", "open", "EIO", Stage::StartUp, Written::Nothing},
    {"ReadMovesMediaError", "bigmove.dat", "read", "EIO", Stage::StartUp, Written::Nothing},
    {"OpenClockReadOnlyDisk", "bigclock.dat", "open", "EROFS", Stage::StartUp, Written::Nothing, 2},
    {"OpenClockMediaError", "bigclock.dat", "open", "EIO", Stage::StartUp, Written::Nothing},
    {"ReadClockMediaError", "bigclock.dat", "read", "EIO", Stage::StartUp, Written::Nothing},
    {"OpenPatternMediaError", PATTERN, "open", "EIO", Stage::StartUp, Written::Nothing},
    {"OpenPatternReadOnlyDisk", PATTERN, "open", "EROFS", Stage::StartUp, Written::Nothing},
    {"ReadPatternMediaError", PATTERN, "read", "EIO", Stage::StartUp, Written::Nothing},
    {"ClosePatternMediaError", PATTERN, "close", "EIO", Stage::StartUp, Written::Nothing},
    {"ResetMovesDiskFull", "bigmove.dat", "write", "ENOSPC", Stage::Reset, Written::Nothing},
    {"ResetMovesReadOnlyDisk", "bigmove.dat", "write", "EROFS", Stage::Reset, Written::Nothing},
    {"ResetMovesMediaError", "bigmove.dat", "write", "EIO", Stage::Reset, Written::Nothing},
    {"ResetClockDiskFull", "bigclock.dat", "write", "ENOSPC", Stage::Reset, Written::Moves},
    {"ResetClockMediaError", "bigclock.dat", "write", "EIO", Stage::Reset, Written::Moves},
    {"MenuLookUpMediaError", "zembrak", "open", "EIO", Stage::Menu, Written::Nothing},
    {"MenuStartMediaError", "zembrak", "exec", "EIO", Stage::Menu, Written::Nothing},
    {"EndMovesDiskFull", "bigmove.dat", "write", "ENOSPC", Stage::EndToMenu, Written::Nothing},
    {"EndClockReadOnlyDisk", "bigclock.dat", "write", "EROFS", Stage::EndToMenu, Written::Moves},
    {"EndMenuStartMediaError", "zembrak", "exec", "EIO", Stage::EndToMenu, Written::Both},
    {"EndNewGameStartMediaError", "vorlith", "exec", "EIO", Stage::EndToGame, Written::Both},
};

INSTANTIATE_TEST_SUITE_P(Faults, HardError, testing::ValuesIn(HARD),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
