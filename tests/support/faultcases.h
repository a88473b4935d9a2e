// The disk-fault runs both puzzles' end-to-end tests share: the environment that
// makes the preloaded fault-injection library fail one operation on one file, the
// stages of a game a fault may interrupt, the fault tables' row types, and a run
// that starts the puzzle in a scratch game directory and plays it up to the
// operation that fails. Which puzzle it is comes from a FaultGame.
#pragma once

#include <chrono>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/fastclock.h"
#include "tests/support/fixtures.h"
#include "tests/support/ptyharness.h"

namespace faultcases {

using namespace std::chrono_literals;

// Record 1 of each record file, and bytes after it that no write may touch.
inline const std::string MOVES_BEFORE = fixtures::movesRecord(300) + "tail";
inline const std::string CLOCK_BEFORE = "12:34\r\n";
inline const std::string MOVES_RESET = fixtures::movesRecord(9999) + "tail";  // F10
inline const std::string CLOCK_RESET = "59:59\r\n";
inline const std::string MOVES_ONE = fixtures::movesRecord(1) + "tail";  // a game of one move

// The library has five fault slots and a puzzle opens one of seven pattern files
// at random, so a pattern-file fault is set on the first five names; a run that
// picks one of the other two shows no fault and is started again.
inline constexpr int PATTERN_SLOTS = 5;
inline constexpr int PATTERN_ATTEMPTS = 12;  // (2/7)^12: a run of misses is not worth fearing

// One puzzle under test.
struct FaultGame {
    const char* self;       // the program's name, "vorlith"
    const char* program;    // as started in the game directory, "./vorlith"
    const char* pattern;    // its pattern files, '?' standing for the digit: "bigclr?.dat"
    const char* movesFile;  // its two record files
    const char* clockFile;
    std::chrono::seconds verdictWait;  // how long the celebration may take before the verdict
    bool promptInFull;  // a prompt is seen by all four of its lines, not by the first and last only
};

using Env = std::vector<std::pair<std::string, std::string>>;

// The environment that fails `op` on `file` with `err`, `count` times (0: every
// time); the faults injected are logged, a line each, to `log`. `file` equal to
// the game's pattern fails that operation on each of the first five pattern files.
inline Env faultEnv(const FaultGame& game, const std::string& file, const std::string& op,
                    const std::string& err, int count, const std::string& log) {
    Env env = {
        {"LD_PRELOAD", FAULTINJECT_LIB}, {"FAULT_LOG", log}, {"ASAN_OPTIONS", "verify_asan_link_order=0"}};
    const std::string patternName = game.pattern;
    const bool pattern = file == patternName;
    for (int slot = 0; slot < (pattern ? PATTERN_SLOTS : 1); ++slot) {
        const std::string prefix = slot == 0 ? "FAULT" : "FAULT" + std::to_string(slot);
        std::string path = file;
        if (pattern) path[patternName.find('?')] = static_cast<char>('1' + slot);
        env.emplace_back(prefix + "_PATH", path);
        env.emplace_back(prefix + "_OP", op);
        env.emplace_back(prefix + "_ERRNO", err);
        if (count > 0) env.emplace_back(prefix + "_COUNT", std::to_string(count));
    }
    return env;
}

// --- what the fault interrupts -----------------------------------------------------------

enum class Stage {
    StartUp,    // loading the records, reading the pattern file
    Reset,      // F10 writes both records
    Menu,       // Esc starts zembrak
    EndToMenu,  // a solved game, then Esc: the records are written, zembrak starts
    EndToGame,  // a solved game, then Return: the records are written, the puzzle starts again
};

inline const char* stageName(Stage s) {
    switch (s) {
        case Stage::StartUp:
            return "start-up";
        case Stage::Reset:
            return "F10";
        case Stage::Menu:
            return "Esc";
        case Stage::EndToMenu:
            return "end of game, Esc";
        case Stage::EndToGame:
            return "end of game, Return";
    }
    return "?";
}

// What the record files hold after a hard error.
enum class Written {
    Nothing,  // both files as they were
    Moves,    // the moves record written, the clock record as it was
    Both,     // both records written before the failing operation
};

// A row of a drive-not-ready table: the operation fails twice, then goes through.
struct NotReady {
    const char* name;
    const char* file;
    const char* op;
    Stage stage;
};

inline void PrintTo(const NotReady& f, std::ostream* os) {
    *os << f.op << " " << f.file << " at " << stageName(f.stage);
}

// A row of a hard-error table: the operation fails with `err` every time.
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

inline void PrintTo(const Hard& f, std::ostream* os) {
    *os << f.op << " " << f.file << " " << f.err << " at " << stageName(f.stage);
}

// The drive-not-ready cases of every puzzle, on the files of `g`, then `more`.
inline std::vector<NotReady> notReadyCases(const FaultGame& g, const std::vector<NotReady>& more = {}) {
    std::vector<NotReady> cases = {
        {"OpenMoves", g.movesFile, "open", Stage::StartUp},
        {"ReadMoves", g.movesFile, "read", Stage::StartUp},
        {"OpenClock", g.clockFile, "open", Stage::StartUp},
        {"ReadClock", g.clockFile, "read", Stage::StartUp},
        {"OpenPattern", g.pattern, "open", Stage::StartUp},
        {"ReadPattern", g.pattern, "read", Stage::StartUp},
        {"ClosePattern", g.pattern, "close", Stage::StartUp},
        {"ResetWriteMoves", g.movesFile, "write", Stage::Reset},
        {"ResetWriteClock", g.clockFile, "write", Stage::Reset},
        {"MenuLookUp", "zembrak", "open", Stage::Menu},
        {"MenuStart", "zembrak", "exec", Stage::Menu},
        {"EndWriteMoves", g.movesFile, "write", Stage::EndToMenu},
        {"EndWriteClock", g.clockFile, "write", Stage::EndToMenu},
        {"EndMenuStart", "zembrak", "exec", Stage::EndToMenu},
        {"EndNewGameStart", g.self, "exec", Stage::EndToGame},
    };
    cases.insert(cases.end(), more.begin(), more.end());
    return cases;
}

// The hard-error cases of every puzzle, on the files of `g`, then `more`.
inline std::vector<Hard> hardCases(const FaultGame& g, const std::vector<Hard>& more = {}) {
    std::vector<Hard> cases = {
        {"OpenMovesReadOnlyDisk", g.movesFile, "open", "EROFS", Stage::StartUp, Written::Nothing, 2},
        {"ReadMovesMediaError", g.movesFile, "read", "EIO", Stage::StartUp, Written::Nothing},
        {"OpenClockMediaError", g.clockFile, "open", "EIO", Stage::StartUp, Written::Nothing},
        {"ReadClockMediaError", g.clockFile, "read", "EIO", Stage::StartUp, Written::Nothing},
        {"OpenPatternMediaError", g.pattern, "open", "EIO", Stage::StartUp, Written::Nothing},
        {"ReadPatternMediaError", g.pattern, "read", "EIO", Stage::StartUp, Written::Nothing},
        {"ClosePatternMediaError", g.pattern, "close", "EIO", Stage::StartUp, Written::Nothing},
        {"ResetMovesDiskFull", g.movesFile, "write", "ENOSPC", Stage::Reset, Written::Nothing},
        {"ResetClockMediaError", g.clockFile, "write", "EIO", Stage::Reset, Written::Moves},
        {"MenuLookUpMediaError", "zembrak", "open", "EIO", Stage::Menu, Written::Nothing},
        {"MenuStartMediaError", "zembrak", "exec", "EIO", Stage::Menu, Written::Nothing},
        {"EndMovesDiskFull", g.movesFile, "write", "ENOSPC", Stage::EndToMenu, Written::Nothing},
        {"EndClockReadOnlyDisk", g.clockFile, "write", "EROFS", Stage::EndToMenu, Written::Moves},
        {"EndMenuStartMediaError", "zembrak", "exec", "EIO", Stage::EndToMenu, Written::Both},
        {"EndNewGameStartMediaError", g.self, "exec", "EIO", Stage::EndToGame, Written::Both},
    };
    cases.insert(cases.end(), more.begin(), more.end());
    return cases;
}

// The clock text of mm:ss as seconds.
inline int seconds(const std::string& t) {
    if (t.size() != 5 || t[2] != ':') return -1;
    return std::stoi(t.substr(0, 2)) * 60 + std::stoi(t.substr(3, 2));
}

// The clock record a game of one move writes: the clock as shown at the move, or a
// second or two later if the second turned while the key was on its way.
inline void expectClockRecordFrom(const std::string& stored, const std::string& shownAtMove) {
    ASSERT_EQ(stored.size(), CLOCK_BEFORE.size()) << stored;
    EXPECT_EQ(stored.substr(5), CLOCK_BEFORE.substr(5));
    const int got = seconds(stored.substr(0, 5)), at = seconds(shownAtMove);
    EXPECT_GE(got, at) << stored << " after " << shownAtMove;
    EXPECT_LE(got, at + 2) << stored << " after " << shownAtMove;
}

// --- a run -------------------------------------------------------------------------------

// A scratch game directory and the session of one puzzle in it. The test lays the
// directory out; writeRecords() puts the records every fault case starts from.
class FaultRun {
public:
    explicit FaultRun(const FaultGame& game) : game_(game) {}

    e2e::ScratchDir dir;
    std::string logPath = dir.file("faults.log");
    std::unique_ptr<e2e::Session> session;
    // How many times as fast as the machine's the program's clock runs: a game
    // played to its end sits through its celebration on the fast clock.
    int timeScale = 1;

    void writeRecords() const {
        dir.write(game_.movesFile, MOVES_BEFORE);
        dir.write(game_.clockFile, CLOCK_BEFORE);
    }
    std::string moves() const { return dir.read(game_.movesFile); }
    std::string clock() const { return dir.read(game_.clockFile); }

    void start(Env env) {
        session = std::make_unique<e2e::Session>(e2e::Options{
            .argv = {game_.program}, .env = std::move(env), .workdir = dir.path(), .audioDriver = "none"});
    }
    e2e::Session& s() { return *session; }

    // Faults injected so far.
    int injected() const {
        std::ifstream in(logPath);
        int lines = 0;
        for (std::string line; std::getline(in, line);) ++lines;
        return lines;
    }
    std::string log() const { return dir.read("faults.log"); }

    bool playing() { return s().pageText(12, 33, 3) == "00:" && s().pageText(19, 2, 9) == "F1 = HELP"; }
    bool waitPlaying() {
        return s().waitFor([&] { return playing(); });
    }
    bool prompting() {
        if (game_.promptInFull &&
            !(s().pageText(2, 30, 7) == "CORRECT" && s().pageText(3, 30, 8) == "and type"))
            return false;
        return s().pageText(1, 26, 14) == "DISK NOT READY" && s().pageText(4, 29, 10) == "RETURN key" &&
               s().cursorVisible();
    }
    // The n-th prompt: n faults injected so far, and the prompt on view.
    bool waitPrompt(int n) {
        return s().waitFor([&] { return injected() >= n && prompting(); });
    }
    bool atMenu() {
        return s().pageText(2, 14, 14) == "TESSELMORAVINE" && s().pageText(18, 5, 8) == "SELECT :";
    }
    bool restored() { return !s().altScreen() && s().cursorVisible(); }

    // Starts the puzzle (again while a pattern-file fault misses) and plays it up to
    // the operation that fails; returns the clock text at the winning move, if one
    // was made. The board must be one left arrow from solved and both records beaten
    // by a game of one move.
    std::string driveToFault(const std::string& file, const std::string& op, const std::string& err,
                             int count, Stage stage) {
        const bool won = stage == Stage::EndToMenu || stage == Stage::EndToGame;
        timeScale = won ? fastclock::TIME_SCALE : 1;
        for (int attempt = 1;; ++attempt) {
            Env env = faultEnv(game_, file, op, err, count, logPath);
            start(won ? fastclock::fast(std::move(env)) : std::move(env));
            if (file != game_.pattern) break;
            // Either the chosen file's fault shows, or the game plays from an unfaulted file.
            EXPECT_TRUE(s().waitFor([&] { return injected() > 0 || playing(); })) << s().dump();
            if (injected() > 0 || attempt == PATTERN_ATTEMPTS) break;
            session.reset();
        }
        auto& s = this->s();
        if (stage == Stage::StartUp) return {};
        EXPECT_TRUE(waitPlaying()) << s.dump();
        switch (stage) {
            case Stage::Reset:
                s.send(e2e::keys::F(10));
                break;
            case Stage::Menu:
                s.send(e2e::keys::ESC);
                break;
            case Stage::EndToMenu:
            case Stage::EndToGame: {
                const std::string shown = s.pageText(12, 33, 5);
                s.send(e2e::keys::LEFT);
                // Celebration, then the verdict: both records beaten.
                EXPECT_TRUE(
                    s.waitFor([&] { return s.pageText(22, 15, 12) == "Esc for MENU"; }, game_.verdictWait))
                    << s.dump();
                EXPECT_EQ(s.pageText(6, 8, 24), "  YOU HOLD TWO RECORDS  ");
                s.send(stage == Stage::EndToMenu ? e2e::keys::ESC : e2e::keys::RETURN);
                return shown;
            }
            default:
                break;
        }
        return {};
    }

    // What was seen when the error message came up.
    struct AtMessage {
        e2e::Clock::time_point when{};
        int bells = 0;  // bells rung up to then
    };
    // The end a hard error makes: the message, no drive prompt, `failures` faults
    // injected, then exit status 1 and the terminal given back, with nothing
    // started after it. Fills `at` when the message shows.
    void expectErrorEnd(int failures, AtMessage& at) {
        auto& s = this->s();
        ASSERT_TRUE(s.waitFor([&] { return s.pageText(1, 1, 36) == "UNDEFINED ERROR, terminating program"; }))
            << log() << s.dump();
        at = {e2e::Clock::now(), s.bells()};
        EXPECT_FALSE(prompting());
        EXPECT_EQ(injected(), failures) << log();

        const auto status = s.waitExit(15s);
        ASSERT_TRUE(status) << "still running: " << s.dump();
        EXPECT_EQ(*status, (e2e::ExitStatus{true, 1, 0})) << e2e::describe(*status);
        EXPECT_TRUE(s.waitFor([&] { return restored(); })) << s.dump();
        EXPECT_FALSE(atMenu());  // nothing was started after it
    }

    // The record files after the hard error of row `f`, which may have followed a
    // winning move made with the clock showing `shownAtMove`.
    void expectRecordsAsWritten(const Hard& f, const std::string& shownAtMove) const {
        switch (f.written) {
            case Written::Nothing:
                EXPECT_EQ(moves(), MOVES_BEFORE);
                EXPECT_EQ(clock(), CLOCK_BEFORE);
                break;
            case Written::Moves:
                EXPECT_EQ(moves(), f.stage == Stage::Reset ? MOVES_RESET : MOVES_ONE);
                EXPECT_EQ(clock(), CLOCK_BEFORE);
                break;
            case Written::Both:
                EXPECT_EQ(moves(), MOVES_ONE);
                expectClockRecordFrom(clock(), shownAtMove);
                break;
        }
    }

private:
    const FaultGame& game_;
};

}  // namespace faultcases
