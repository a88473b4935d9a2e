// The real terminal end to end: condemo in a pseudo-terminal, read back through
// the emulator. Layout, colours, blink, cursor, keys, resizing, and the terminal
// given back on every way out.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/fixtures.h"
#include "tests/support/ptyharness.h"

namespace {

using namespace std::chrono_literals;
namespace keys = e2e::keys;

constexpr int LOG_FIRST_ROW = 15, LOG_ROWS = 8;

struct Demo {
    e2e::ScratchDir dir;
    e2e::Session session;

    explicit Demo(e2e::Options o = {}) : session(prepare(dir, std::move(o))) {}

    static e2e::Options prepare(const e2e::ScratchDir& dir, e2e::Options o) {
        dir.link("condemo", CONDEMO);
        o.argv = {"./condemo"};
        o.workdir = dir.path();
        o.env.emplace_back("CONDEMO_NEXT", "condemo");
        o.centred = true;
        return o;
    }

    // The first frame is complete once the cursor stands where it is put last.
    bool ready() {
        return session.waitFor([&] {
            return session.pageText(1, 1, 7) == "CONDEMO" && session.cursorVisible() &&
                   session.cursorRow() == 12;
        });
    }

    // The key names condemo has written, as one text.
    std::string log() const {
        std::string s;
        for (int r = LOG_FIRST_ROW; r < LOG_FIRST_ROW + LOG_ROWS; ++r) s += session.pageRow(r);
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s;
    }
    bool waitForLog(const std::string& text) {
        return session.waitFor([&] { return log().find(text) != std::string::npos; });
    }
};

const char* const BOX[] = {
    "╔═╤═╦═╗┌─┬┐╒╕╓╖",
    "╟─┼─╫─╢├─┼┤╞╡╟╢",
    "╚═╧═╩═╝└─┴┘╘╛╙╜",
    "█▀▄░▒▓▌▐■·═─│║",
};

TEST(Terminal, GlyphsStandAtTheirColumnsInBothWidths) {
    for (int cols : {80, 40, 100}) {
        SCOPED_TRACE(cols);
        Demo d({.cols = cols});
        ASSERT_TRUE(d.ready()) << d.session.dump();
        auto& s = d.session;
        // The block at the start of the last row is drawn as a blank in its colour.
        for (int r = 0; r < 3; ++r)
            EXPECT_EQ(s.pageText(6 + r, 1, 15).substr(0, std::string(BOX[r]).size()), BOX[r]);
        const std::string lastRow = " " + std::string(BOX[3]).substr(std::string("█").size());
        EXPECT_EQ(s.pageText(9, 1, 15).substr(0, lastRow.size()), lastRow);
        EXPECT_EQ(fixtures::solidColor(s, 9, 1), 11);
        EXPECT_EQ(s.pageText(24, 1, 15), "q n m B T C X A");
        const int left = cols > 80 ? (cols - 80) / 2 : 0;  // the page stands in the middle
        ASSERT_EQ(s.pageLeft(), left);
        if (cols >= 80) {
            EXPECT_EQ(s.rowText(1, 1, left), std::string(static_cast<std::size_t>(left), ' '));
            EXPECT_EQ(s.rowText(1, left + 1, 14), "C O N D E M O ");
            // The second column carries strokes on to the right, and nothing else.
            struct Second {
                int row, pageCol;
                const char* text;
            };
            const Second seconds[] = {
                {6, 1, "═"},  {6, 2, "═"},  {6, 3, "═"},  {6, 7, " "}, {6, 8, "─"},
                {6, 11, " "}, {6, 12, "═"}, {6, 14, "─"}, {7, 1, "─"}, {7, 5, "─"},
                {7, 7, " "},  {9, 2, "▀"},  {9, 3, "▄"},  {9, 4, "░"}, {9, 7, " "},
                {9, 11, "═"}, {9, 13, " "}, {4, 1, " "},  {9, 1, " "},
            };
            for (const Second& c : seconds)
                EXPECT_EQ(s.text(c.row, s.pageColumn(c.pageCol) + 1), c.text)
                    << "row " << c.row << " page column " << c.pageCol;
            EXPECT_EQ(s.bgCga(4, s.pageColumn(3) + 1), 2);  // the blank half of "C" is in the cell's colours
            // A block fills both columns, as a blank in its colour.
            EXPECT_EQ(fixtures::solidColorAt(s, 9, s.pageColumn(1) + 1), 11);
            EXPECT_EQ(fixtures::solidColorAt(s, 3, s.pageColumn(16) + 1), 15);
        } else {
            EXPECT_EQ(s.rowText(1, 1, 7), "CONDEMO");
        }
        EXPECT_EQ(s.rowText(1, left + 81), std::string(cols > 80 ? cols - 80 - left : 0, ' '));
    }
}

TEST(Terminal, ColorsReadBackAsTheirCgaColors) {
    struct Setup {
        const char* name;
        std::string term;
        std::vector<std::pair<std::string, std::string>> env;
        bool exact;
    };
    const Setup setups[] = {
        {"256 colours", "xterm-256color", {}, false},
        {"direct colour", "xterm-256color", {{"COLORTERM", "truecolor"}}, true},
        {"24bit", "xterm", {{"COLORTERM", "24bit"}}, true},
        {"8 colours", "xterm", {}, false},
    };
    for (const Setup& setup : setups) {
        SCOPED_TRACE(setup.name);
        Demo d({.env = setup.env, .term = setup.term});
        ASSERT_TRUE(d.ready()) << d.session.dump();
        auto& s = d.session;
        // Row 3's full blocks: blanks in their colour wherever the terminal can show
        // it as a background, which the 8 bright colours cannot on 8 colours.
        for (int c = 0; c < 16; ++c) {
            const bool asBackground = setup.term != "xterm" || setup.exact || c < 8;
            EXPECT_EQ(s.pageText(3, 1 + c), asBackground ? " " : "█") << "colour " << c;
            EXPECT_EQ(fixtures::solidColor(s, 3, 1 + c), c) << "colour " << c;
            if (setup.exact) {
                EXPECT_EQ(s.bg(3, s.pageColumn(1 + c)), e2e::cgaColor(c)) << "colour " << c;
            }
        }
        for (int c = 0; c < 8; ++c) {
            EXPECT_EQ(s.pageBg(4, 1 + c), c) << "background " << c;
            EXPECT_EQ(s.pageFg(4, 1 + c), 15);
            if (setup.exact) {
                EXPECT_EQ(s.bg(4, s.pageColumn(1 + c)), e2e::cgaColor(c)) << "background " << c;
            }
        }
        EXPECT_EQ(s.pageFg(1, 1), 14);
        EXPECT_EQ(s.pageBg(1, 1), 1);
    }
}

TEST(Terminal, BlinkingCellAlternatesAndItsNeighbourDoesNot) {
    Demo d;
    ASSERT_TRUE(d.ready()) << d.session.dump();
    auto& s = d.session;
    // Both phases, twice, within a few seconds: "B" (light red on blue, blinking)
    // shows its foreground, then only its background.
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(s.waitFor([&] { return s.pageFg(11, 1) == 12; }, 3s)) << "foreground phase " << i;
        EXPECT_TRUE(s.waitFor([&] { return s.pageFg(11, 1) == 1; }, 3s)) << "background phase " << i;
        EXPECT_EQ(s.pageFg(11, 3), 12);
        EXPECT_EQ(s.pageText(11, 1), "B");
        EXPECT_EQ(s.pageBg(11, 1), 1);
    }
}

TEST(Terminal, CursorShowsWhereThePageHasItAndHidesWhenHidden) {
    struct Case {
        int rows, cols;
        int row, col;  // where the terminal's cursor stands for the page's 12,20
    };
    const Case cases[] = {{25, 80, 12, 39}, {25, 40, 12, 20}, {40, 120, 19, 59}, {30, 61, 14, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.cols) + "x" + std::to_string(c.rows));
        Demo d({.rows = c.rows, .cols = c.cols});
        auto& s = d.session;
        ASSERT_TRUE(s.waitFor([&] { return s.pageText(1, 1, 7) == "CONDEMO" && s.cursorVisible(); }))
            << s.dump();
        EXPECT_TRUE(s.waitFor([&] { return s.cursorRow() == c.row && s.cursorCol() == c.col; })) << s.dump();
        EXPECT_EQ(s.pageCursorRow(), 12);
        EXPECT_EQ(s.pageCursorCol(), 20);
        s.send("C");
        EXPECT_TRUE(s.waitFor([&] { return !s.cursorVisible(); })) << s.dump();
        s.send("C");
        EXPECT_TRUE(s.waitFor([&] { return s.cursorVisible() && s.cursorRow() == c.row; })) << s.dump();
    }
}

TEST(Terminal, RowTwentyFiveShowsOnlyWhenThereIsRoom) {
    {
        Demo d({.rows = 25});
        ASSERT_TRUE(d.ready());
        EXPECT_EQ(d.session.pageText(25, 1, 6), "ROW 25");
    }
    {
        Demo d({.rows = 24});
        ASSERT_TRUE(d.ready());
        EXPECT_EQ(d.session.pageText(24, 1, 15), "q n m B T C X A");
        EXPECT_FALSE(d.session.screenContains("ROW 25"));
        EXPECT_EQ(d.session.pageText(1, 1, 7), "CONDEMO");  // nothing scrolled
    }
}

TEST(Terminal, KeysDecodeEndToEnd) {
    struct Press {
        std::string bytes;
        const char* name;
    };
    std::vector<Press> presses = {
        {keys::UP, "UP"},       {keys::DOWN, "DOWN"},    {keys::LEFT, "LEFT"},
        {keys::RIGHT, "RIGHT"}, {keys::APP_UP, "UP"},    {keys::APP_LEFT, "LEFT"},
        {keys::HOME, "HOME"},   {keys::PGDN, "PGDN"},    {keys::KEYPAD_ENTER, "RET"},
        {keys::RETURN, "RET"},  {keys::BACKSPACE, "BS"}, {"\xc3\xa9", "#130"},
    };
    for (int n = 1; n <= 10; ++n) presses.push_back({keys::F(n), nullptr});
    for (int n = 0; n <= 9; ++n) presses.push_back({keys::keypad(n), nullptr});
    for (int n = 1; n <= 10; ++n) presses.push_back({keys::alt(static_cast<char>('0' + n % 10)), nullptr});

    std::vector<std::string> names;
    for (const Press& p : presses) names.emplace_back(p.name ? p.name : "");
    for (int n = 1; n <= 10; ++n) names[12 + n - 1] = "F" + std::to_string(n);
    for (int n = 0; n <= 9; ++n) names[22 + n] = std::to_string(n);
    for (int n = 1; n <= 10; ++n) names[32 + n - 1] = "F" + std::to_string(n);

    Demo d;
    ASSERT_TRUE(d.ready()) << d.session.dump();
    // In three batches, so the log (eight rows) holds each one whole.
    for (std::size_t from = 0; from < presses.size(); from += 16) {
        std::string typed, expected;
        for (std::size_t i = from; i < std::min(presses.size(), from + 16); ++i) {
            typed += presses[i].bytes;
            expected += names[i] + " ";
        }
        expected.pop_back();  // the log's last blank is not read back
        d.session.send(typed);
        EXPECT_TRUE(d.waitForLog(expected)) << "expected: " << expected << "\nlog: " << d.log() << "\n"
                                            << d.session.dump();
    }
    // A lone Esc is the Esc key once nothing follows it.
    d.session.send(keys::ESC);
    EXPECT_TRUE(d.waitForLog("ESC")) << d.session.dump();
    EXPECT_TRUE(d.session.waitForPageText(13, 7, "ESC "));
}

// A slow link parts a sequence between reads (after its ESC [ or in its middle):
// the program still reads the one key, never Esc and characters.
TEST(Terminal, KeysPartedByASlowLinkArriveWhole) {
    struct Parted {
        std::string bytes;
        std::size_t cut;
        const char* name;
    };
    const Parted parted[] = {
        {keys::UP, 2, "UP"},         {keys::F(10), 2, "F10"},   {keys::F(10), 4, "F10"},
        {keys::APP_LEFT, 2, "LEFT"}, {keys::keypad(7), 2, "7"},
    };
    Demo d;
    ASSERT_TRUE(d.ready()) << d.session.dump();
    std::string expected;
    for (const int gapMs : {30, 100}) {
        for (const Parted& p : parted) {
            d.session.send(p.bytes.substr(0, p.cut));
            std::this_thread::sleep_for(std::chrono::milliseconds(gapMs));
            d.session.send(p.bytes.substr(p.cut));
            expected += std::string(p.name) + " ";
        }
    }
    d.session.send("k");
    expected += "k";
    EXPECT_TRUE(d.waitForLog(expected)) << "expected: " << expected << "\nlog: " << d.log();
    EXPECT_EQ(d.log().find("ESC"), std::string::npos) << d.log();
}

TEST(Terminal, ResizeRedrawsAtOnce) {
    Demo d;
    ASSERT_TRUE(d.ready()) << d.session.dump();
    auto& s = d.session;
    s.resize(25, 40);
    EXPECT_TRUE(s.waitForText(1, 1, "CONDEMO PID")) << s.dump();
    EXPECT_TRUE(s.waitForText(6, 1, BOX[0])) << s.dump();
    s.resize(20, 30);
    EXPECT_TRUE(s.waitForText(1, 1, "Please enlarge")) << s.dump();
    s.send("z");  // the program goes on underneath
    s.resize(24, 80);
    EXPECT_TRUE(s.waitForText(1, 1, "C O N D E M O")) << s.dump();
    EXPECT_TRUE(s.waitForPageText(13, 7, "z")) << s.dump();
    EXPECT_EQ(s.pageText(6, 1, 7), "╔═╤═╦═╗");
}

struct WayOut {
    const char* name;
    std::string keys;  // what ends the program, or empty for a signal
    int signal;        // sent with kill() when keys is empty
    e2e::ExitStatus status;
    const char* message;  // expected on the main screen afterwards (stderr), or nullptr
};

TEST(Terminal, TerminalIsRestoredOnEveryWayOut) {
    const WayOut ways[] = {
        {"q: endProgram", "q", 0, {true, 0, 0}, nullptr},
        {"Ctrl-C", "\x03", 0, {false, -1, SIGINT}, nullptr},
        {"SIGTERM", "", SIGTERM, {false, -1, SIGTERM}, nullptr},
        {"SIGHUP", "", SIGHUP, {false, -1, SIGHUP}, nullptr},
        {"an exception", "X", 0, {true, 1, 0}, "condemo was asked to fail"},
        {"abort", "A", 0, {false, -1, SIGABRT}, nullptr},
        {"the error report", "m", 0, {true, 1, 0}, nullptr},  // an end by error
    };
    for (const WayOut& w : ways) {
        SCOPED_TRACE(w.name);
        Demo d;
        auto& s = d.session;
        ASSERT_TRUE(d.ready()) << s.dump();
        ASSERT_TRUE(s.altScreen());
        ASSERT_TRUE(s.waitFor([&] { return s.cursorVisible(); }));
        s.send("C");  // hide the cursor, so showing it again is the restore's doing
        ASSERT_TRUE(s.waitFor([&] { return !s.cursorVisible(); }));
        if (!w.keys.empty())
            s.send(w.keys);
        else
            kill(s.pid(), w.signal);
        if (w.keys == "m") {
            EXPECT_TRUE(s.waitForPageContains("File not found")) << s.dump();
            EXPECT_TRUE(s.waitForPageContains("Hit any key to return to system")) << s.dump();
            EXPECT_TRUE(s.altScreen());
            s.send(" ");
        }
        const auto status = s.waitExit();
        ASSERT_TRUE(status) << s.dump();
        EXPECT_EQ(*status, w.status) << e2e::describe(*status);
        EXPECT_TRUE(s.waitFor([&] { return !s.altScreen() && s.cursorVisible(); })) << s.dump();
        if (w.message) {
            EXPECT_TRUE(s.waitForScreenText(w.message)) << s.dump();
        }
        const std::string tail = s.output().back().bytes;
        EXPECT_EQ(tail.find("\x1b[?1h"), std::string::npos);  // keypad transmit not left on
    }
}

// Whether sig waits to be delivered to process pid (its pending sets in /proc).
bool signalPending(pid_t pid, int sig) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    const unsigned long long bit = 1ull << (sig - 1);
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("SigPnd:", 0) != 0 && line.rfind("ShdPnd:", 0) != 0) continue;
        if (std::stoull(line.substr(line.find(':') + 1), nullptr, 16) & bit) return true;
    }
    return false;
}

// A signal asks for an orderly end, which a program that never comes back to the
// console cannot make: it ends by the signal when the 3 s it has are over, and at
// once when a second signal comes.
TEST(Terminal, AProgramStuckOutsideTheConsoleEndsByTheSignalInThreeSecondsOrAtTheSecond) {
    struct Case {
        const char* name;
        int signals;                      // SIGTERMs sent, one after the other
        std::chrono::milliseconds still;  // still running this long after them
        std::chrono::milliseconds endBy;  // and ended by then
    };
    const Case cases[] = {
        {"one SIGTERM", 1, 1000ms, 4500ms},
        {"two SIGTERMs", 2, 0ms, 1500ms},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Demo d;
        auto& s = d.session;
        ASSERT_TRUE(d.ready()) << s.dump();
        s.send("L");
        ASSERT_TRUE(s.waitForPageText(13, 1, "STUCK")) << s.dump();
        const auto sent = e2e::Clock::now();
        for (int i = 0; i < c.signals; ++i) {
            // Each one taken before the next is sent: two pending at once are one.
            const auto deadline = e2e::Clock::now() + 2s;
            while (signalPending(s.pid(), SIGTERM) && e2e::Clock::now() < deadline) std::this_thread::yield();
            ASSERT_FALSE(signalPending(s.pid(), SIGTERM));
            ASSERT_EQ(kill(s.pid(), SIGTERM), 0);
        }
        if (c.still > 0ms) {
            EXPECT_FALSE(s.waitExit(c.still)) << "ended before its time for an orderly end";
        }
        const auto left =
            c.endBy - std::chrono::duration_cast<std::chrono::milliseconds>(e2e::Clock::now() - sent);
        const auto status = s.waitExit(std::max(left, 0ms));
        ASSERT_TRUE(status) << "still running";
        EXPECT_EQ(*status, (e2e::ExitStatus{false, -1, SIGTERM})) << e2e::describe(*status);
        EXPECT_TRUE(s.waitFor([&] { return !s.altScreen() && s.cursorVisible(); })) << s.dump();
    }
}

TEST(Terminal, HangUpEndsTheProgramInsteadOfSpinning) {
    Demo d;
    ASSERT_TRUE(d.ready()) << d.session.dump();
    d.session.closeMaster();
    const auto status = d.session.waitExit();
    ASSERT_TRUE(status) << "still running after the terminal closed";
    EXPECT_TRUE(status->signal == SIGHUP || (status->exited && status->code != 0)) << e2e::describe(*status);
}

TEST(Terminal, ClosedTerminalEndsAProgramThatIgnoresHangUps) {
    // Started under nohup, no SIGHUP comes: the program sees its terminal gone.
    e2e::ScratchDir dir;
    dir.link("condemo", CONDEMO);
    e2e::Session s({.argv = {"/bin/sh", "-c", "trap '' HUP; exec ./condemo"}, .workdir = dir.path()});
    ASSERT_TRUE(s.waitForPageText(1, 1, "CONDEMO")) << s.dump();
    s.closeMaster();
    const auto status = s.waitExit();
    ASSERT_TRUE(status) << "still running after the terminal closed";
    EXPECT_EQ(*status, (e2e::ExitStatus{true, 1, 0})) << e2e::describe(*status);
}

TEST(Terminal, BellRingsTheTerminalWithoutAnAudioDevice) {
    Demo d;
    ASSERT_TRUE(d.ready()) << d.session.dump();
    d.session.send("B");
    EXPECT_TRUE(d.session.waitFor([&] { return d.session.bells() == 1; })) << d.session.bells();
    d.session.send("BB");
    EXPECT_TRUE(d.session.waitFor([&] { return d.session.bells() == 3; })) << d.session.bells();
}

TEST(Terminal, StopGivesTheTerminalBackAndContinueTakesItAgain) {
    // Under a shell with job control, as a player's program runs: Ctrl-Z stops it,
    // the shell reports, and "fg" continues it.
    e2e::ScratchDir dir;
    dir.link("condemo", CONDEMO);
    e2e::Session s({.argv = {"/bin/sh", "-c", "set -m; ./condemo; echo STOPPED-OR-DONE; fg; echo FINISHED"},
                    .workdir = dir.path()});
    ASSERT_TRUE(s.waitForPageText(1, 1, "CONDEMO")) << s.dump();
    s.send("k");
    ASSERT_TRUE(s.waitForPageText(13, 7, "k")) << s.dump();
    s.send("\x1a");
    // The shell reports on the main screen and continues the program at once, so
    // the steps are read from what was written, in order.
    const auto written = [&] {
        std::string all;
        for (const auto& chunk : s.output()) all += chunk.bytes;
        return all;
    };
    ASSERT_TRUE(s.waitFor([&] { return written().find("STOPPED-OR-DONE") != std::string::npos; }))
        << s.dump();
    EXPECT_TRUE(s.waitFor([&] { return s.altScreen() && s.pageText(1, 1, 7) == "CONDEMO"; })) << s.dump();
    const std::string all = written();
    const std::size_t report = all.find("STOPPED-OR-DONE");
    const std::size_t left = all.rfind("\x1b[?1049l", report);
    const std::size_t shown = all.rfind("\x1b[?25h", report);
    const std::size_t back = all.find("\x1b[?1049h", report);
    EXPECT_NE(left, std::string::npos) << "main screen not given back before the shell spoke";
    EXPECT_NE(shown, std::string::npos) << "cursor not shown before the shell spoke";
    EXPECT_NE(back, std::string::npos) << "alternate screen not taken again";
    EXPECT_EQ(all.find("\x1b[?1049h", left), back) << "nothing drawn on the alternate screen while stopped";
    EXPECT_TRUE(s.waitForPageText(13, 7, "k")) << s.dump();
    s.send("j");
    EXPECT_TRUE(s.waitForPageText(13, 7, "j")) << s.dump();
    s.send("q");
    EXPECT_TRUE(s.waitForScreenText("FINISHED")) << s.dump();
    EXPECT_FALSE(s.altScreen());
}

TEST(Terminal, StopWithoutJobControlKeepsPlaying) {
    // Started directly in its own session, nobody could continue a stopped program:
    // the kernel ignores the stop, and the program takes its terminal again.
    Demo d;
    ASSERT_TRUE(d.ready()) << d.session.dump();
    d.session.send("\x1a");
    d.session.send("w");
    EXPECT_TRUE(d.session.waitForPageText(13, 7, "w")) << d.session.dump();
    EXPECT_TRUE(d.session.waitFor([&] { return d.session.altScreen(); })) << d.session.dump();
    EXPECT_TRUE(d.session.waitForPageText(1, 1, "CONDEMO")) << d.session.dump();
}

TEST(Terminal, UnusableTerminalSaysSoInOneLine) {
    Demo d({.term = "dumb"});
    const auto status = d.session.waitExit();
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, (e2e::ExitStatus{true, 1, 0}));
    EXPECT_TRUE(d.session.waitForScreenText("condemo: dumb: this terminal cannot address the cursor"))
        << d.session.dump();
    EXPECT_FALSE(d.session.altScreen());
}

// A terminal type the database lacks plays with a stand-in, and once the terminal
// is given back one line says what stood in and how to do better.
TEST(Terminal, MissingEntryPlaysWithAStandInAndSaysSoAtTheEnd) {
    struct Case {
        const char* name;
        std::vector<std::string> hidden;  // entries the program cannot open
        const char* standIn;
    };
    const Case cases[] = {
        {"an unknown type", {}, "xterm-256color's entry"},
        {"without xterm-256color", {"xterm-256color"}, "the built-in xterm table"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        e2e::Options o{.term = "no-such-terminal-type"};
        if (!c.hidden.empty()) {
            o.env = {{"LD_PRELOAD", FAULTINJECT_LIB},
                     {"FAULT_PATH", c.hidden[0]},
                     {"FAULT_OP", "open"},
                     {"FAULT_ERRNO", "ENOENT"}};
        }
        Demo d(o);
        auto& s = d.session;
        ASSERT_TRUE(d.ready()) << s.dump();
        EXPECT_EQ(fixtures::solidColor(s, 3, 5), 4);  // colours too
        s.send(keys::UP);
        EXPECT_TRUE(d.waitForLog("UP")) << s.dump();
        EXPECT_FALSE(s.screenContains("no terminfo entry")) << "said before the end";
        s.send("q");
        const auto status = s.waitExit();
        ASSERT_TRUE(status) << s.dump();
        EXPECT_EQ(*status, (e2e::ExitStatus{true, 0, 0})) << e2e::describe(*status);
        const std::string note =
            std::string("condemo: no terminfo entry for TERM=no-such-terminal-type, so ") + c.standIn +
            " was used; install the entry with tic, or set TERM";
        // The line is longer than the terminal is wide: read back as it wraps.
        const auto screenText = [&] {
            std::string all;
            for (int r = 1; r <= s.rows(); ++r) all += s.rowText(r);
            return all;
        };
        EXPECT_TRUE(s.waitFor([&] { return screenText().find(note) != std::string::npos; })) << s.dump();
        EXPECT_FALSE(s.altScreen());
        const std::string all = screenText();
        EXPECT_EQ(all.find("no terminfo entry"), all.rfind("no terminfo entry")) << "said more than once";
    }
}

TEST(Terminal, NoTerminalAtAllSaysSo) {
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        setsid();  // no controlling terminal
        dup2(out[1], STDERR_FILENO);
        dup2(out[1], STDOUT_FILENO);
        close(STDIN_FILENO);
        execl(CONDEMO, CONDEMO, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    std::string text;
    char buf[256];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
    close(out[0]);
    int st = 0;
    waitpid(pid, &st, 0);
    EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 1) << st;
    EXPECT_NE(text.find("not a terminal"), std::string::npos) << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
}

}  // namespace
