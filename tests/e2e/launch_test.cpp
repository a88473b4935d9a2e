// Program replacement end to end: runProgram keeps the process and the alternate
// screen, passes no arguments, and loses no key typed before or during the
// hand-over; a missing program is refused before anything changes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "terminal/execlauncher.h"
#include "terminal/handover.h"
#include "tests/support/ptyharness.h"

namespace {

namespace keys = e2e::keys;

struct Demo {
    e2e::ScratchDir dir;
    e2e::Session session;

    explicit Demo(std::vector<std::pair<std::string, std::string>> env = {})
        : session(prepare(dir, std::move(env))) {}

    static e2e::Options prepare(const e2e::ScratchDir& dir,
                                std::vector<std::pair<std::string, std::string>> env) {
        dir.link("condemo", CONDEMO);
        const bool nextGiven =
            std::any_of(env.begin(), env.end(), [](const auto& e) { return e.first == "CONDEMO_NEXT"; });
        if (!nextGiven) env.emplace_back("CONDEMO_NEXT", "condemo");
        return {.argv = {"./condemo"}, .env = std::move(env), .workdir = dir.path()};
    }

    // The generation's first frame is complete once the cursor stands where it is put last.
    bool ready(int generation) {
        const std::string gen = "GEN " + std::to_string(generation);
        return session.waitFor([&] {
            return session.pageRow(1).find(gen) != std::string::npos && session.cursorVisible() &&
                   session.cursorRow() == 12;
        });
    }
    std::string log() const {
        std::string s;
        for (int r = 15; r <= 22; ++r) s += session.pageRow(r);
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s;
    }
    bool waitForLog(const std::string& text) {
        return session.waitFor([&] { return log() == text; });
    }
    std::string written() const {
        std::string all;
        for (const auto& chunk : session.output()) all += chunk.bytes;
        return all;
    }
};

TEST(Launch, ReplacementKeepsTheProcessAndPassesNoArguments) {
    Demo d;
    auto& s = d.session;
    ASSERT_TRUE(d.ready(1)) << s.dump();
    const std::string header = "CONDEMO PID " + std::to_string(s.pid()) + " ARGS 0 GEN 1";
    EXPECT_EQ(s.pageText(1, 1, static_cast<int>(header.size())), header);
    s.send("n");
    ASSERT_TRUE(d.ready(2)) << s.dump();
    EXPECT_EQ(s.pageText(1, 1, static_cast<int>(header.size())),
              "CONDEMO PID " + std::to_string(s.pid()) + " ARGS 0 GEN 2");
    EXPECT_EQ(d.log(), "");  // a fresh program: the "n" went to the one before
    s.send("n");
    ASSERT_TRUE(d.ready(3)) << s.dump();
    EXPECT_TRUE(s.running());
    // Never off the alternate screen in between: no flash of the shell.
    EXPECT_TRUE(s.altScreen());
    EXPECT_EQ(d.written().find("\x1b[?1049l"), std::string::npos);
    s.send("q");
    const auto status = s.waitExit();
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, (e2e::ExitStatus{true, 0, 0}));
    EXPECT_TRUE(s.waitFor([&] { return !s.altScreen() && s.cursorVisible(); })) << s.dump();
}

TEST(Launch, KeysTypedBeforeTheProgramIsReadyArriveInOrder) {
    Demo d;
    auto& s = d.session;
    // Typed at once, before the program has even set up its terminal.
    s.send("abc" + keys::UP + keys::F(5) + "d");
    ASSERT_TRUE(d.ready(1)) << s.dump();
    EXPECT_TRUE(d.waitForLog("a b c UP F5 d")) << d.log();
}

TEST(Launch, KeysTypedDuringTheHandOverReachTheNextProgramInOrder) {
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        Demo d;
        auto& s = d.session;
        ASSERT_TRUE(d.ready(1)) << s.dump();
        // The next program gets what the first had read but not used, then what
        // was still in the terminal, whichever way the bytes were split.
        s.send("n" + std::string("ef") + keys::LEFT + keys::F(1));
        s.send("gh" + keys::F(10));
        ASSERT_TRUE(d.ready(2)) << s.dump();
        EXPECT_TRUE(d.waitForLog("e f LEFT F1 g h F10")) << d.log();
    }
}

// The modes a hand-over carries: a pseudo-terminal's, as the kernel makes them.
std::string handedOverModes() {
    int master = -1, slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return "";
    termios t{};
    tcgetattr(slave, &t);
    ::close(slave);
    ::close(master);
    return con::encodeTtyModes(t);
}

TEST(Launch, HandedOverKeysAndScreenAreTakenFromTheEnvironment) {
    // As the previous program leaves them: keys x, y and up decoded, an F2 half
    // read, and the alternate screen already on (so it is not entered again),
    // with the marker and the modes that always come along.
    Demo d({{"TESSELMORAVINE_HANDOVER", "1"},
            {"TESSELMORAVINE_KEYS", "c120,c121,x72,r1b4f"},
            {"TESSELMORAVINE_TTY_MODES", handedOverModes()}});
    auto& s = d.session;
    ASSERT_TRUE(d.ready(1)) << s.dump();
    s.send("Q");  // the rest of F2
    EXPECT_TRUE(d.waitForLog("x y UP F2")) << d.log();
    EXPECT_FALSE(s.altScreen());
    EXPECT_EQ(d.written().find("\x1b[?1049h"), std::string::npos);
    // Not passed on to whatever it starts next.
    s.send("n");
    ASSERT_TRUE(d.ready(2)) << s.dump();
    EXPECT_TRUE(d.waitForLog("")) << d.log();
}

TEST(Launch, MissingProgramIsRefusedAndNothingChanges) {
    Demo d;
    auto& s = d.session;
    ASSERT_TRUE(d.ready(1)) << s.dump();
    s.send("m");
    ASSERT_TRUE(s.waitForPageContains("File not found")) << s.dump();
    EXPECT_TRUE(s.pageContains("Hit any key to return to system"));
    EXPECT_TRUE(s.pageRow(1).starts_with("CONDEMO PID " + std::to_string(s.pid()) + " ARGS 0 GEN 1"));
    EXPECT_TRUE(s.altScreen());
    s.send("k");
    const auto status = s.waitExit();
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->exited) << e2e::describe(*status);
}

TEST(Launch, FailedExecGivesTheTerminalBackToTheProgram) {
    // Executable and readable, so it passes the look-up, but no program: execv
    // fails, and the error report must run in a terminal still in raw mode.
    Demo d(std::vector<std::pair<std::string, std::string>>{{"CONDEMO_NEXT", "broken"}});
    d.dir.write("broken", "this is not a program\n");
    chmod(d.dir.file("broken").c_str(), 0755);
    auto& s = d.session;
    ASSERT_TRUE(d.ready(1)) << s.dump();
    s.send("n");
    ASSERT_TRUE(s.waitForPageContains("Hit any key to return to system")) << s.dump();
    EXPECT_TRUE(s.altScreen());
    EXPECT_TRUE(s.pageRow(1).starts_with("CONDEMO PID " + std::to_string(s.pid()) + " ARGS 0 GEN 1"));
    s.send("k");  // one key, no Return: only a raw terminal delivers it
    const auto status = s.waitExit();
    ASSERT_TRUE(status) << s.dump();
    EXPECT_TRUE(status->exited) << e2e::describe(*status);
    EXPECT_TRUE(s.waitFor([&] { return !s.altScreen() && s.cursorVisible(); })) << s.dump();
}

// probeProgram looks in the current directory, so these run in a scratch one.
class Probe : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(getcwd(saved_, sizeof saved_), nullptr);
        ASSERT_EQ(chdir(dir_.path().c_str()), 0);
    }
    void TearDown() override { ASSERT_EQ(chdir(saved_), 0); }
    e2e::ScratchDir dir_;
    char saved_[4096] = {};
};

TEST_F(Probe, TellsWhyAProgramCannotBeStarted) {
    dir_.link("runs", CONDEMO);
    dir_.write("plain", "not a program");
    dir_.write("unreadable", "#!/bin/sh\n");
    chmod(dir_.file("unreadable").c_str(), 0111);
    mkdir(dir_.file("folder").c_str(), 0755);
    dir_.link("dangling", dir_.file("nowhere"));
    EXPECT_EQ(con::probeProgram("runs"), 0);
    EXPECT_EQ(con::probeProgram("missing"), ENOENT);
    EXPECT_EQ(con::probeProgram("dangling"), ENOENT);
    EXPECT_EQ(con::probeProgram("nodir/runs"), ENOENT);
    EXPECT_EQ(con::probeProgram("plain"), EACCES);
    EXPECT_EQ(con::probeProgram("folder"), EACCES);
    // root reads whatever the mode says; everyone else is refused.
    EXPECT_EQ(con::probeProgram("unreadable"), geteuid() == 0 ? 0 : EACCES);
}

}  // namespace
