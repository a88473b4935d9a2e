// The terminal across a program replacement, in a real pseudo-terminal: the tty
// stays raw while one program replaces the other, so keys typed meanwhile are not
// echoed and still reach the next program, and when the last program ends the tty
// has the modes it had before the first one started.
#include "terminal/handover.h"

#include <gtest/gtest.h>
#include <pty.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <ostream>
#include <stdexcept>
#include <string>

#include "tests/e2e/boardcheck.h"
#include "tests/support/fixtures.h"
#include "tests/support/ptyharness.h"

namespace {

namespace keys = e2e::keys;

// A pseudo-terminal's modes as the kernel makes them, with a few a user might have
// chosen (Backspace as ^H, ^X to kill a line, no beep on a full line, no flow control),
// so that a program that brought back some default of its own would be caught.
termios usersModes() {
    int master = -1, slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) throw std::runtime_error("openpty failed");
    termios t{};
    tcgetattr(slave, &t);
    ::close(slave);
    ::close(master);
    t.c_cc[VERASE] = 8;
    t.c_cc[VKILL] = 24;
    t.c_iflag &= ~static_cast<tcflag_t>(IMAXBEL | IXON);
    return t;
}

std::string differences(const termios& want, const termios& got) {
    std::string out;
    const auto field = [&](const char* name, unsigned long w, unsigned long g) {
        if (w != g)
            out += std::string(name) + ": want " + std::to_string(w) + ", got " + std::to_string(g) + "\n";
    };
    field("iflag", want.c_iflag, got.c_iflag);
    field("oflag", want.c_oflag, got.c_oflag);
    field("cflag", want.c_cflag, got.c_cflag);
    field("lflag", want.c_lflag, got.c_lflag);
    field("ospeed", cfgetospeed(&want), cfgetospeed(&got));
    for (int i = 0; i < NCCS; ++i) field(("cc " + std::to_string(i)).c_str(), want.c_cc[i], got.c_cc[i]);
    return out;
}

// vorlith that is slow to start: it tells the terminal it has begun, then waits
// until the test has typed its keys (the file "go") before the real program runs.
// What the tty does with keys in that time is what a player's keys meet during
// every replacement, only for longer.
constexpr const char* SLOW_VORLITH =
    "#!/bin/sh\n"
    "printf 'HANDING OVER'\n"
    "while [ ! -e go ]; do sleep 0.01; done\n"
    "exec ./vorlith.bin\n";

struct HandOver : testing::Test {
    e2e::ScratchDir dir;
    termios original = usersModes();

    void SetUp() override {
        fixtures::layOut(dir, {.vorlith = false});
        dir.link("vorlith.bin", VORLITH);
        dir.write("vorlith", SLOW_VORLITH);
        chmod(dir.file("vorlith").c_str(), 0755);
    }
    static bool menuShown(e2e::Session& s) {
        return s.waitFor([&] { return s.pageText(18, 5, 8) == "SELECT :" && s.cursorVisible(); });
    }
    static std::string written(const e2e::Session& s) {
        std::string all;
        for (const auto& chunk : s.output()) all += chunk.bytes;
        return all;
    }
};

TEST_F(HandOver, KeysTypedMeanwhileAreNotEchoedAndTheUsersModesComeBackAtTheEnd) {
    e2e::Session s({.argv = {"./zembrak"}, .workdir = dir.path(), .modes = original});
    ASSERT_TRUE(menuShown(s)) << s.dump();
    s.send("2");
    ASSERT_TRUE(s.waitForScreenText("HANDING OVER")) << s.dump();

    // Between the two programs the tty is in the raw mode they play in.
    const termios between = s.ttyModes();
    EXPECT_EQ(between.c_lflag & (ECHO | ICANON), 0u);
    EXPECT_EQ(between.c_iflag & ICRNL, 0u);

    // Two arrows typed while nobody reads: a tty in line mode would show them as ^[[A^[[C.
    s.send(keys::UP + keys::RIGHT);
    dir.write("go", "");
    fixtures::Board board;
    ASSERT_TRUE(board.slide("up"));
    ASSERT_TRUE(board.slide("right"));
    ASSERT_TRUE(s.waitFor([&] { return s.pageText(22, 20, 4) == "   2"; })) << s.dump();
    // Both reached vorlith, in the order typed.
    EXPECT_EQ(fixtures::boardMismatches(s, board), "") << s.dump();
    // Anything echoed was written before vorlith could read the keys, so it is in the output by now.
    EXPECT_EQ(written(s).find("^["), std::string::npos);
    EXPECT_FALSE(s.screenContains("[A"));

    // Back to the menu, a replacement in the other direction, and out.
    s.send(keys::ESC);
    ASSERT_TRUE(menuShown(s)) << s.dump();
    s.send("3");
    const auto status = s.waitExit();
    ASSERT_TRUE(status) << s.dump();
    EXPECT_EQ(*status, (e2e::ExitStatus{.exited = true, .code = 0}));
    EXPECT_EQ(differences(original, s.ttyModes()), "");
}

// --- hand-over variables that no hand-over set -------------------------------------------

// Pending keys in the environment, without the marker that a hand-over sets with
// them, are not typed into the game: only the key really typed moves a square.
TEST(ForgedHandOver, PendingKeysWithoutTheMarkerAreNotObeyed) {
    e2e::ScratchDir dir;
    fixtures::layOut(dir);
    e2e::Session s({.argv = {"./vorlith"}, .env = {{con::KEYS_ENV, "x72,x72"}}, .workdir = dir.path()});
    ASSERT_TRUE(s.waitFor([&] { return s.pageText(12, 33, 3) == "00:"; })) << s.dump();
    s.send(keys::RIGHT);
    fixtures::Board board;
    ASSERT_TRUE(board.slide("right"));
    ASSERT_TRUE(s.waitFor([&] { return s.pageText(22, 20, 4) != "   0"; })) << s.dump();
    EXPECT_EQ(s.pageText(22, 20, 4), "   1");
    EXPECT_EQ(fixtures::boardMismatches(s, board), "") << s.dump();
}

// A marker without the modes is no hand-over: the program takes the alternate
// screen itself, and the user's screen is not drawn over.
TEST(ForgedHandOver, TheMarkerAloneDoesNotSkipTheAlternateScreen) {
    e2e::ScratchDir dir;
    fixtures::layOut(dir);
    e2e::Session s({.argv = {"./zembrak"}, .env = {{con::HANDOVER_ENV, "1"}}, .workdir = dir.path()});
    ASSERT_TRUE(s.waitFor([&] { return s.pageText(18, 5, 8) == "SELECT :"; })) << s.dump();
    EXPECT_TRUE(s.altScreen());
    s.send("3");
    ASSERT_TRUE(s.waitExit());
}

struct Hostile {
    const char* name;
    void (*spoil)(termios&);
};

void PrintTo(const Hostile& h, std::ostream* os) {
    *os << h.name;
}

class HostileHandedOverModes : public testing::TestWithParam<Hostile> {};

// Well-formed handed-over modes that would leave the shell without echo, without
// line mode or hung up (speed 0) are not applied at the end.
TEST_P(HostileHandedOverModes, AreNotAppliedAtTheEnd) {
    e2e::ScratchDir dir;
    fixtures::layOut(dir);
    const termios original = usersModes();
    termios hostile = original;
    GetParam().spoil(hostile);
    e2e::Session s({.argv = {"./zembrak"},
                    .env = {{con::HANDOVER_ENV, "1"}, {con::MODES_ENV, con::encodeTtyModes(hostile)}},
                    .workdir = dir.path(),
                    .modes = original});
    ASSERT_TRUE(s.waitFor([&] { return s.pageText(18, 5, 8) == "SELECT :"; })) << s.dump();
    s.send("3");
    const auto status = s.waitExit();
    ASSERT_TRUE(status) << s.dump();
    EXPECT_EQ(*status, (e2e::ExitStatus{.exited = true, .code = 0}));
    EXPECT_EQ(differences(original, s.ttyModes()), "");
}

INSTANTIATE_TEST_SUITE_P(
    Modes, HostileHandedOverModes,
    testing::Values(Hostile{"EchoOff", [](termios& t) { t.c_lflag &= ~static_cast<tcflag_t>(ECHO); }},
                    Hostile{"CanonicalOff", [](termios& t) { t.c_lflag &= ~static_cast<tcflag_t>(ICANON); }},
                    Hostile{"SpeedZero", [](termios& t) { cfsetospeed(&t, B0); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
