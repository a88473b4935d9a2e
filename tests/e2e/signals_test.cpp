// Signals and hang-ups end the programs cleanly wherever they are: in play, in the
// celebration's tone sweep, at the disk prompt and at the menu. The terminal gets
// its modes and main screen back (seen through the emulator and in the last bytes
// written), the process ends by the signal it got, and the record files change
// only for a won game, whose records are saved as the choice would have saved them.
// Closing the terminal ends the program promptly instead of leaving it spinning.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/fastclock.h"
#include "tests/support/fixtures.h"
#include "tests/support/ptyharness.h"

namespace {

using namespace std::chrono_literals;
namespace keys = e2e::keys;

// --- the game directory ------------------------------------------------------------

// One move from the picture: the left arrow solves the board.
constexpr fixtures::Colors START = fixtures::ONE_MOVE_FROM_SOLVED;

// Records a one-move game beats, so any write at the wrong moment would show.
const std::string MOVES = fixtures::movesRecord(300) + "tail";
const std::string CLOCK = "12:34\r\n";

// --- where the program is when the signal comes ---------------------------------------

enum class Phase {
    Play,    // vorlith's main loop, the clock running
    Sweep,   // the tones of a solved board's celebration
    Prompt,  // the disk prompt, waiting for Return
    Menu,    // zembrak waiting for a choice
};

const char* phaseName(Phase p) {
    switch (p) {
        case Phase::Play:
            return "play";
        case Phase::Sweep:
            return "celebration";
        case Phase::Prompt:
            return "disk prompt";
        case Phase::Menu:
            return "menu";
    }
    return "?";
}

void PrintTo(Phase p, std::ostream* os) {
    *os << phaseName(p);
}

struct Game {
    e2e::ScratchDir dir;
    std::unique_ptr<e2e::Session> session;

    explicit Game(Phase phase) {
        fixtures::layOut(dir, {.start = START});
        dir.write("bigmove.dat", MOVES);
        dir.write("bigclock.dat", CLOCK);
        e2e::Options o{.argv = {phase == Phase::Menu ? "./zembrak" : "./vorlith"},
                       .workdir = dir.path(),
                       .audioDriver = "none"};
        if (phase == Phase::Prompt)  // a drive that never gets ready
            o.env = {{"LD_PRELOAD", FAULTINJECT_LIB},
                     {"ASAN_OPTIONS", "verify_asan_link_order=0"},
                     {"FAULT_PATH", "bigmove.dat"},
                     {"FAULT_OP", "open"},
                     {"FAULT_ERRNO", "ENOMEDIUM"}};
        session = std::make_unique<e2e::Session>(std::move(o));
    }
    e2e::Session& s() { return *session; }

    // Waits until the program is well inside the phase.
    bool reach(Phase phase) {
        auto& s = *session;
        switch (phase) {
            case Phase::Play:
                return s.waitFor([&] { return s.pageText(12, 33, 3) == "00:"; });
            case Phase::Sweep:
                if (!s.waitFor([&] { return s.pageText(12, 33, 3) == "00:"; })) return false;
                s.send(keys::LEFT);
                // The count is shown when the first tone of the sweep is waited for;
                // the sweeps last about 13 s, the blinking squares come after them.
                return s.waitFor([&] { return s.pageText(22, 20, 4) == "   1"; });
            case Phase::Prompt:
                return s.waitFor(
                    [&] { return s.pageText(1, 26, 14) == "DISK NOT READY" && s.cursorVisible(); });
            case Phase::Menu:
                return s.waitFor([&] {
                    return s.pageText(18, 5, 8) == "SELECT :" && s.cursorVisible() && s.cursorRow() == 18;
                });
        }
        return false;
    }

    std::string written() const {
        std::string all;
        for (const auto& chunk : session->output()) all += chunk.bytes;
        return all;
    }

    // Only the game solved before the end (the celebration) has beaten the records:
    // one move, in the first second or two of the clock.
    void expectRecordsAfterTheEnd(Phase phase) const {
        if (phase != Phase::Sweep) {
            EXPECT_EQ(dir.read("bigmove.dat"), MOVES);
            EXPECT_EQ(dir.read("bigclock.dat"), CLOCK);
            return;
        }
        EXPECT_EQ(dir.read("bigmove.dat"), fixtures::movesRecord(1) + "tail");
        const std::string clock = dir.read("bigclock.dat");
        EXPECT_TRUE(clock == "00:00\r\n" || clock == "00:01\r\n" || clock == "00:02\r\n") << clock;
    }
};

// How a terminal shows a string of escape bytes, for failure messages.
std::string visible(const std::string& bytes) {
    std::string v;
    for (unsigned char c : bytes) {
        if (c == 0x1b)
            v += "\\e";
        else if (c < 32)
            v += "^" + std::string(1, static_cast<char>(c + 64));
        else
            v += static_cast<char>(c);
    }
    return v;
}

// The program's last bytes must put back what it changed: keypad mode (rmkx ends
// in ESC >), colours (sgr0), the cursor (cnorm), then the main screen (rmcup),
// after which nothing is drawn. The sequences are xterm's, the terminal the
// sessions name; an entry may add a window-title restore after rmcup.
void expectModesResetAtTheEnd(const std::string& out) {
    const std::size_t rmcup = out.rfind("\x1b[?1049l");
    ASSERT_NE(rmcup, std::string::npos) << "the main screen was never restored";
    const std::string after = out.substr(rmcup + 8);
    EXPECT_TRUE(after.empty() || (after.size() <= 16 && after.starts_with("\x1b[") && after.back() == 't' &&
                                  after.find('\x1b', 1) == std::string::npos))
        << "drawn after leaving: " << visible(after);
    const std::string tail = out.substr(rmcup >= 64 ? rmcup - 64 : 0, rmcup >= 64 ? 64 : rmcup);
    EXPECT_NE(tail.find("\x1b[?25h"), std::string::npos) << "cursor not shown: " << visible(tail);
    EXPECT_NE(tail.find("\x1b[m"), std::string::npos) << "colours not reset: " << visible(tail);
    EXPECT_NE(tail.find("\x1b>"), std::string::npos) << "keypad mode not reset: " << visible(tail);
}

// --- signals ------------------------------------------------------------------------------

struct Kill {
    const char* name;
    Phase phase;
    int signal;
    bool typed = false;  // Ctrl+C on the keyboard instead of kill()
};

void PrintTo(const Kill& k, std::ostream* os) {
    *os << (k.typed ? "Ctrl+C" : strsignal(k.signal)) << " at " << phaseName(k.phase);
}

class Signal : public testing::TestWithParam<Kill> {};

TEST_P(Signal, RestoresTheTerminalEndsByTheSignalAndKeepsOnlyAWonGamesRecords) {
    const Kill& k = GetParam();
    Game g(k.phase);
    auto& s = g.s();
    ASSERT_TRUE(g.reach(k.phase)) << s.dump();
    ASSERT_TRUE(s.altScreen());

    if (k.typed)
        s.send("\x03");  // the terminal keeps its signal keys
    else
        ASSERT_EQ(kill(s.pid(), k.signal), 0);

    const auto status = s.waitExit(5s);
    ASSERT_TRUE(status) << "still running after " << strsignal(k.signal) << "\n" << s.dump();
    RecordProperty("ended", e2e::describe(*status));
    // It ends as the signal's default action would, once the terminal is put back.
    EXPECT_EQ(*status, (e2e::ExitStatus{false, -1, k.signal})) << e2e::describe(*status);

    EXPECT_TRUE(s.waitFor([&] { return !s.altScreen() && s.cursorVisible(); }, 2s)) << s.dump();
    // The program has ended: once its last bytes are read the terminal reports its end.
    s.waitFor([] { return false; }, 2s);
    expectModesResetAtTheEnd(g.written());
    g.expectRecordsAfterTheEnd(k.phase);
}

const Kill KILLS[] = {
    {"TermInPlay", Phase::Play, SIGTERM},
    {"HangUpInPlay", Phase::Play, SIGHUP},
    {"InterruptInPlay", Phase::Play, SIGINT},
    {"CtrlCInPlay", Phase::Play, SIGINT, true},
    {"TermInSweep", Phase::Sweep, SIGTERM},
    {"HangUpInSweep", Phase::Sweep, SIGHUP},
    {"InterruptInSweep", Phase::Sweep, SIGINT},
    {"CtrlCInSweep", Phase::Sweep, SIGINT, true},
    {"TermAtPrompt", Phase::Prompt, SIGTERM},
    {"HangUpAtPrompt", Phase::Prompt, SIGHUP},
    {"InterruptAtPrompt", Phase::Prompt, SIGINT},
    {"CtrlCAtPrompt", Phase::Prompt, SIGINT, true},
    {"TermAtMenu", Phase::Menu, SIGTERM},
    {"HangUpAtMenu", Phase::Menu, SIGHUP},
    {"InterruptAtMenu", Phase::Menu, SIGINT},
    {"CtrlCAtMenu", Phase::Menu, SIGINT, true},
    // Every other signal whose default action ends the process.
    {"QuitInPlay", Phase::Play, SIGQUIT},
    {"User1InPlay", Phase::Play, SIGUSR1},
    {"User2InPlay", Phase::Play, SIGUSR2},
    {"AlarmInPlay", Phase::Play, SIGALRM},
    {"VirtualAlarmInPlay", Phase::Play, SIGVTALRM},
    {"ProfilingTimerInPlay", Phase::Play, SIGPROF},
    {"CpuLimitInPlay", Phase::Play, SIGXCPU},
    {"BrokenPipeInPlay", Phase::Play, SIGPIPE},
    {"PowerFailureInPlay", Phase::Play, SIGPWR},
    {"StackFaultInPlay", Phase::Play, SIGSTKFLT},
    {"PollInPlay", Phase::Play, SIGIO},
    {"RealTimeInPlay", Phase::Play, SIGRTMIN + 3},
    {"LastRealTimeInPlay", Phase::Play, SIGRTMAX},
    // The two below SIGRTMIN that glibc reserves for itself end the process too.
    {"Signal32InPlay", Phase::Play, 32},
    {"Signal33InPlay", Phase::Play, 33},
    {"Signal32InSweep", Phase::Sweep, 32},
    {"Signal32AtMenu", Phase::Menu, 32},
    {"TrapInPlay", Phase::Play, SIGTRAP},
    {"BadSystemCallInPlay", Phase::Play, SIGSYS},
    {"User1InSweep", Phase::Sweep, SIGUSR1},
};

INSTANTIATE_TEST_SUITE_P(Signals, Signal, testing::ValuesIn(KILLS),
                         [](const auto& info) { return std::string(info.param.name); });

// --- right after a hand-over ------------------------------------------------------------

// The menu hands over to the large puzzle; between the two programs the tty is
// raw and on the alternate screen, for the next program to take as it is. Here
// that moment lasts until the test says "go" (the file), and a signal comes in it.
struct HandOverGame {
    e2e::ScratchDir dir;
    std::unique_ptr<e2e::Session> session;

    explicit HandOverGame(bool execFails = false) {
        fixtures::layOut(dir, {.vorlith = false, .start = START});
        if (execFails) {
            dir.write("vorlith",
                      "\x7f"
                      "not a program");  // executable, but no format the kernel knows
        } else {
            dir.link("vorlith", SLOWSTART);
            dir.link("vorlith.bin", VORLITH);
        }
        chmod(dir.file("vorlith").c_str(), 0755);
        session = std::make_unique<e2e::Session>(e2e::Options{.argv = {"./zembrak"}, .workdir = dir.path()});
    }
    e2e::Session& s() { return *session; }
    bool handedOver() {
        auto& s = *session;
        if (!s.waitFor([&] { return s.pageText(18, 5, 8) == "SELECT :" && s.cursorVisible(); })) return false;
        s.send("2");
        return s.waitForScreenText("HANDING OVER");
    }
};

// The tty as a shell needs it back: echo and line mode, and the main screen.
void expectTerminalGivenBack(e2e::Session& s) {
    const termios modes = s.ttyModes();
    EXPECT_EQ(modes.c_lflag & (ECHO | ICANON), static_cast<tcflag_t>(ECHO | ICANON)) << "left raw";
    EXPECT_TRUE(s.waitFor([&] { return !s.altScreen() && s.cursorVisible(); }, 2s)) << s.dump();
}

class SignalAfterHandOver : public testing::TestWithParam<int> {};

TEST_P(SignalAfterHandOver, WaitsForTheNextProgramWhichGivesTheTerminalBackAndEndsByIt) {
    const int sig = GetParam();
    HandOverGame g;
    auto& s = g.s();
    ASSERT_TRUE(g.handedOver()) << s.dump();
    ASSERT_EQ(kill(s.pid(), sig), 0);
    std::this_thread::sleep_for(50ms);  // the signal has come before the next program starts
    g.dir.write("go", "");

    const auto status = s.waitExit(5s);
    ASSERT_TRUE(status) << "still running after " << strsignal(sig) << "\n" << s.dump();
    EXPECT_EQ(*status, (e2e::ExitStatus{false, -1, sig})) << e2e::describe(*status);
    expectTerminalGivenBack(s);
    EXPECT_EQ(g.dir.read("bigmove.dat"), fixtures::movesRecord(fixtures::Game{}.bestMoves));
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalAfterHandOver, testing::Values(SIGTERM, SIGHUP, SIGINT, SIGUSR1),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

// Ctrl+Z in the moment between the two programs, under a shell with job control:
// the stop waits for the next program, which gives the terminal back before the
// shell speaks and takes it again when continued; nothing stops with the game's
// screen up and the tty raw.
TEST(StopAfterHandOver, WaitsForTheNextProgramWhichGivesTheTerminalBackFirst) {
    e2e::ScratchDir dir;
    fixtures::layOut(dir, {.vorlith = false, .start = START});
    dir.link("vorlith", SLOWSTART);
    dir.link("vorlith.bin", VORLITH);
    e2e::Session s({.argv = {"/bin/sh", "-c", "set -m; ./zembrak; echo STOPPED-OR-DONE; fg; echo FINISHED"},
                    .workdir = dir.path()});
    ASSERT_TRUE(s.waitFor([&] { return s.pageText(18, 5, 8) == "SELECT :" && s.cursorVisible(); }))
        << s.dump();
    s.send("2");
    ASSERT_TRUE(s.waitForScreenText("HANDING OVER")) << s.dump();
    s.send("\x1a");
    std::this_thread::sleep_for(50ms);  // the stop has come before the next program starts
    dir.write("go", "");

    const auto written = [&] {
        std::string all;
        for (const auto& chunk : s.output()) all += chunk.bytes;
        return all;
    };
    ASSERT_TRUE(s.waitFor([&] { return written().find("STOPPED-OR-DONE") != std::string::npos; }))
        << s.dump();
    const std::string all = written();
    const std::size_t handed = all.find("HANDING OVER");
    const std::size_t report = all.find("STOPPED-OR-DONE");
    ASSERT_NE(handed, std::string::npos);
    const std::size_t left = all.find("\x1b[?1049l", handed);
    const std::size_t shown = all.find("\x1b[?25h", handed);
    EXPECT_LT(left, report) << "main screen not given back before the shell spoke";
    EXPECT_LT(shown, report) << "cursor not shown before the shell spoke";
    // Continued by fg: the puzzle takes the terminal again and plays.
    EXPECT_TRUE(s.waitFor([&] { return s.altScreen() && s.pageContains("F1 = HELP"); })) << s.dump();
    s.send(e2e::keys::ESC);
    EXPECT_TRUE(s.waitFor([&] { return s.pageText(18, 5, 8) == "SELECT :"; })) << s.dump();
}

// An exec that fails leaves the menu running, with the signals let through again.
TEST(SignalAfterAFailedHandOver, EndsTheMenuWithTheTerminalGivenBack) {
    HandOverGame g(true);
    auto& s = g.s();
    ASSERT_TRUE(s.waitFor([&] { return s.pageText(18, 5, 8) == "SELECT :" && s.cursorVisible(); }))
        << s.dump();
    s.send("2");
    ASSERT_TRUE(s.waitForPageContains("Hit any key to return to system")) << s.dump();
    ASSERT_EQ(kill(s.pid(), SIGTERM), 0);
    const auto status = s.waitExit(5s);
    ASSERT_TRUE(status) << "the signal never came through\n" << s.dump();
    EXPECT_EQ(*status, (e2e::ExitStatus{false, -1, SIGTERM})) << e2e::describe(*status);
    expectTerminalGivenBack(s);
}

// --- a file-size limit ----------------------------------------------------------------------

// prlimit, found on the PATH.
std::string prlimitProgram() {
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');)
        if (!dir.empty() && access((dir + "/prlimit").c_str(), X_OK) == 0) return dir + "/prlimit";
    return "";
}

struct LimitCase {
    const char* name;
    int bytes;  // the file-size limit
    bool win;   // the write is the won game's records (Esc at the verdict), else the reset (F10)
};

void PrintTo(const LimitCase& c, std::ostream* os) {
    *os << c.name;
}

class FileSizeLimit : public testing::TestWithParam<LimitCase> {};

// A write the limit stops (by SIGXFSZ at 0 bytes, cut short at 1) is a failed
// write like a full disk's: the error message, the terminal given back, exit
// status 1, and every record file exactly as it was.
TEST_P(FileSizeLimit, AFailedRecordWriteEndsWithTheMessageAndTheRecordsWhole) {
    const LimitCase& c = GetParam();
    const std::string prlimit = prlimitProgram();
    if (prlimit.empty()) GTEST_SKIP() << "no prlimit (util-linux) on the PATH";
    e2e::ScratchDir dir;
    fixtures::layOut(dir, {.start = START});
    dir.write("bigmove.dat", MOVES);
    dir.write("bigclock.dat", CLOCK);
    // A won game's celebration passes on the fast clock, in vorlith, which prlimit starts.
    e2e::Session s({.argv = {prlimit, "--fsize=" + std::to_string(c.bytes), "./vorlith"},
                    .env = c.win ? fastclock::fast({}, fastclock::Reach::ProgramsItStarts) : fastclock::Env{},
                    .workdir = dir.path()});
    ASSERT_TRUE(s.waitFor([&] { return s.pageText(12, 33, 3) == "00:"; })) << s.dump();
    if (c.win) {
        s.send(keys::LEFT);
        ASSERT_TRUE(s.waitFor([&] { return s.pageText(22, 15, 12) == "Esc for MENU"; }, 60s)) << s.dump();
        s.send(keys::ESC);
    } else {
        s.send(keys::F(10));
    }
    ASSERT_TRUE(s.waitFor([&] { return s.pageText(1, 1, 36) == "UNDEFINED ERROR, terminating program"; }))
        << s.dump();
    const auto status = s.waitExit(15s);
    ASSERT_TRUE(status) << s.dump();
    EXPECT_EQ(*status, (e2e::ExitStatus{true, 1, 0})) << e2e::describe(*status);
    expectTerminalGivenBack(s);
    EXPECT_EQ(dir.read("bigmove.dat"), MOVES);
    EXPECT_EQ(dir.read("bigclock.dat"), CLOCK);
}

INSTANTIATE_TEST_SUITE_P(Signals, FileSizeLimit,
                         testing::Values(LimitCase{"WonGameAtNoRoom", 0, true},
                                         LimitCase{"ResetAtOneByte", 1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the terminal closed ---------------------------------------------------------------

// CPU time (user and system, in clock ticks) the process has used; -1 once it is gone.
long cpuTicks(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    if (!std::getline(in, stat)) return -1;
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string f;
    long utime = 0, stime = 0;
    for (int i = 3; fields >> f; ++i) {
        if (i == 14) utime = std::stol(f);
        if (i == 15) {
            stime = std::stol(f);
            break;
        }
    }
    return utime + stime;
}

class HangUp : public testing::TestWithParam<Phase> {};

TEST_P(HangUp, ClosingTheTerminalEndsTheProgramPromptly) {
    const Phase phase = GetParam();
    Game g(phase);
    auto& s = g.s();
    ASSERT_TRUE(g.reach(phase)) << s.dump();
    const pid_t pid = s.pid();
    const long before = cpuTicks(pid);
    ASSERT_GE(before, 0);
    const auto closed = e2e::Clock::now();
    s.closeMaster();

    // Until it has been waited for, an ended process keeps its final CPU times.
    long last = before;
    while (e2e::Clock::now() - closed < 5s) {
        const long t = cpuTicks(pid);
        if (t >= 0) last = t;
        std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
        std::string stat;
        std::getline(in, stat);
        if (stat.empty() || stat[stat.rfind(')') + 2] == 'Z') break;
        std::this_thread::sleep_for(10ms);  // watching a process with no screen left to wait on
    }
    // Ending, not spinning: well under a second of processor time on the way out.
    EXPECT_LT(last - before, sysconf(_SC_CLK_TCK) / 2) << (last - before) << " ticks";
    const auto status = s.waitExit(1s);
    ASSERT_TRUE(status) << "still running 5 s after the terminal closed";
    RecordProperty("ended", e2e::describe(*status));
    // The hang-up signal, or the program's own end on finding the terminal gone.
    EXPECT_TRUE(*status == (e2e::ExitStatus{false, -1, SIGHUP}) || *status == (e2e::ExitStatus{true, 1, 0}))
        << e2e::describe(*status);
    g.expectRecordsAfterTheEnd(phase);
}

INSTANTIATE_TEST_SUITE_P(Signals, HangUp,
                         testing::Values(Phase::Play, Phase::Sweep, Phase::Prompt, Phase::Menu),
                         [](const auto& info) {
                             switch (info.param) {
                                 case Phase::Play:
                                     return std::string("Play");
                                 case Phase::Sweep:
                                     return std::string("Sweep");
                                 case Phase::Prompt:
                                     return std::string("Prompt");
                                 case Phase::Menu:
                                     return std::string("Menu");
                             }
                             return std::string("Unknown");
                         });

}  // namespace
