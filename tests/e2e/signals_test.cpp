// Signals and hang-ups end the programs cleanly wherever they are: in play, in the
// celebration's tone sweep, at the disk prompt and at the menu. The terminal gets
// its modes and main screen back (seen through the emulator and in the last bytes
// written), the process ends by the signal it got, and no record file changes.
// Closing the terminal ends the program promptly instead of leaving it spinning.
#include <signal.h>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/fixtures.h"
#include "tests/support/ptyharness.h"

namespace {

using namespace std::chrono_literals;
namespace keys = e2e::keys;

// --- the game directory ------------------------------------------------------------

// One move from the picture: the left arrow solves the board.
constexpr fixtures::Colours START = fixtures::ONE_MOVE_FROM_SOLVED;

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
        case Phase::Play: return "play";
        case Phase::Sweep: return "celebration";
        case Phase::Prompt: return "disk prompt";
        case Phase::Menu: return "menu";
    }
    return "?";
}

void PrintTo(Phase p, std::ostream* os) { *os << phaseName(p); }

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
            o.env = {{"LD_PRELOAD", FAULTINJECT_LIB}, {"ASAN_OPTIONS", "verify_asan_link_order=0"},
                     {"FAULT_PATH", "bigmove.dat"}, {"FAULT_OP", "open"}, {"FAULT_ERRNO", "ENOMEDIUM"}};
        session = std::make_unique<e2e::Session>(std::move(o));
    }
    e2e::Session& s() { return *session; }

    // Waits until the program is well inside the phase.
    bool reach(Phase phase) {
        auto& s = *session;
        switch (phase) {
            case Phase::Play: return s.waitFor([&] { return s.pageText(12, 33, 3) == "00:"; });
            case Phase::Sweep:
                if (!s.waitFor([&] { return s.pageText(12, 33, 3) == "00:"; })) return false;
                s.send(keys::LEFT);
                // The count is shown when the first tone of the sweep is waited for;
                // the sweeps last about 13 s, the blinking squares come after them.
                return s.waitFor([&] { return s.pageText(22, 20, 4) == "   1"; });
            case Phase::Prompt:
                return s.waitFor([&] { return s.pageText(1, 26, 14) == "DISK NOT READY" && s.cursorVisible(); });
            case Phase::Menu:
                return s.waitFor(
                    [&] { return s.pageText(18, 5, 8) == "SELECT :" && s.cursorVisible() && s.cursorRow() == 18; });
        }
        return false;
    }

    std::string written() const {
        std::string all;
        for (const auto& chunk : session->output()) all += chunk.bytes;
        return all;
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

TEST_P(Signal, RestoresTheTerminalEndsByTheSignalAndLeavesTheRecords) {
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
    EXPECT_EQ(g.dir.read("bigmove.dat"), MOVES);
    EXPECT_EQ(g.dir.read("bigclock.dat"), CLOCK);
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
};

INSTANTIATE_TEST_SUITE_P(Signals, Signal, testing::ValuesIn(KILLS),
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
    EXPECT_EQ(g.dir.read("bigmove.dat"), MOVES);
    EXPECT_EQ(g.dir.read("bigclock.dat"), CLOCK);
}

INSTANTIATE_TEST_SUITE_P(Signals, HangUp, testing::Values(Phase::Play, Phase::Sweep, Phase::Prompt, Phase::Menu),
                         [](const auto& info) {
                             switch (info.param) {
                                 case Phase::Play: return std::string("Play");
                                 case Phase::Sweep: return std::string("Sweep");
                                 case Phase::Prompt: return std::string("Prompt");
                                 case Phase::Menu: return std::string("Menu");
                             }
                             return std::string("Unknown");
                         });

}  // namespace
