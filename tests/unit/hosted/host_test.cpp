// The in-process host on the fake machine: the real menu and puzzles hand over to
// each other by name, the keys not yet read go with them, and the loop ends with
// the status of the program that ends.
#include "hosted/host.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "hosted/suite.h"
#include "tests/support/fake_platform.h"
#include "tests/support/scratchdir.h"

namespace {

using fake::MS;
using fake::SECOND;

// A game directory as the suite finds it: both puzzles' pattern files and records.
void layOutGameDirectory(const support::ScratchDir& dir) {
    for (const auto& entry : std::filesystem::directory_iterator(DATA_DIR)) {
        if (entry.path().extension() == ".dat")
            std::filesystem::copy_file(entry.path(), dir.file(entry.path().filename().string()));
    }
    for (const auto& entry : std::filesystem::directory_iterator(std::string(DATA_DIR) + "/initial"))
        std::filesystem::copy_file(entry.path(), dir.file(entry.path().filename().string()));
}

struct HostRun {
    support::ScratchDir dir;
    fake::FakePlatform fp;
    con::hosted::ProgramHost host;

    explicit HostRun(con::hosted::ProgramTable programs = suite::programs())
        : host(std::move(programs), {fp.clock, fp.keys, fp.display, fp.audio}, dir.path()) {
        layOutGameDirectory(dir);
        fp.display.keepHistory = true;
    }

    // Whether any frame shown so far had `text` on one of its rows.
    bool everShown(const std::string& text) const {
        for (const con::Frame& frame : fp.display.history) {
            fake::FakeDisplay one;
            one.last = frame;
            for (int row = 1; row <= con::ROWS; ++row)
                if (one.rowText(row).find(text) != std::string::npos) return true;
        }
        return false;
    }
};

TEST(Host, MenuHandsOverToEachPuzzleWhichHandsBackUntilQuit) {
    struct Case {
        char choice;
        const char* puzzle;
        const char* frameTop;
    };
    for (const Case& c : {Case{'1', "brenquo", "╔═════════╗"}, Case{'2', "vorlith", "╔═╦═╦═╦═╦═╗"}}) {
        SCOPED_TRACE(c.puzzle);
        HostRun run;
        run.fp.keys.typeChar(c.choice, SECOND);
        run.fp.keys.esc(3 * SECOND);
        run.fp.keys.typeChar('3', 3 * SECOND);
        EXPECT_EQ(run.host.run(suite::FIRST_PROGRAM), 0);
        EXPECT_EQ(run.host.started(), (std::vector<std::string>{"zembrak", c.puzzle, "zembrak"}));
        EXPECT_TRUE(run.everShown(c.frameTop));
        EXPECT_TRUE(run.fp.keys.scriptDone());
    }
}

TEST(Host, KeysTypedAheadReachTheNextProgram) {
    // Typed all at once, before the menu has drawn: the menu reads "2", the large
    // puzzle finds Esc waiting, and the menu after it finds "3".
    HostRun run;
    run.fp.keys.typeText(
        "2\x1b"
        "3");
    EXPECT_EQ(run.host.run(suite::FIRST_PROGRAM), 0);
    EXPECT_EQ(run.host.started(), (std::vector<std::string>{"zembrak", "vorlith", "zembrak"}));
}

TEST(Host, EachProgramStartsOnAFreshConsole) {
    // The hook sees every console before its program: none is used twice, and each
    // begins outside text mode with no function-key texts, as a new process would.
    HostRun run;
    std::vector<const con::Console*> consoles;
    std::vector<bool> inTextMode;
    run.host.onStart([&](con::Console& console, const std::string&) {
        consoles.push_back(&console);
        inTextMode.push_back(console.screen().inTextMode40());
    });
    run.fp.keys.typeChar('2', SECOND);
    run.fp.keys.esc(2 * SECOND);
    run.fp.keys.typeChar('3', 2 * SECOND);
    EXPECT_EQ(run.host.run(suite::FIRST_PROGRAM), 0);
    ASSERT_EQ(consoles.size(), 3u);
    EXPECT_EQ(inTextMode, (std::vector<bool>{false, false, false}));
}

TEST(Host, AnUnknownProgramIsAMissingFileToTheProgramThatAsks) {
    // Without the small puzzle in the table, choice 1 is error 53 in the menu, whose
    // report ends it after a key; the loop returns the menu's status (1: an end by error).
    auto programs = suite::programs();
    programs.erase("brenquo");
    HostRun run(std::move(programs));
    run.fp.keys.typeChar('1', SECOND);
    run.fp.keys.typeChar('x', SECOND);
    EXPECT_EQ(run.host.run(suite::FIRST_PROGRAM), 1);
    EXPECT_EQ(run.host.started(), (std::vector<std::string>{"zembrak"}));
    EXPECT_TRUE(run.everShown("File not found"));
}

TEST(Host, AProgramThatReturnsEndsWithStatusZero) {
    HostRun run({{"only", [](con::Console& console) { console.printText("done"); }}});
    EXPECT_EQ(run.host.run("only"), 0);
}

TEST(Host, ASeamsOwnStopPassesThrough) {
    // The fake keyboard stops a program that waits past its script, as a closed
    // window stops the window's: the host lets that through to its caller.
    HostRun run;
    run.fp.keys.typeChar('2', SECOND);
    run.fp.keys.tail = 5 * SECOND;
    EXPECT_THROW(run.host.run(suite::FIRST_PROGRAM), fake::KeysExhausted);
    EXPECT_EQ(run.host.started(), (std::vector<std::string>{"zembrak", "vorlith"}));
}

TEST(Host, ASessionEndedFromOutsideEndsTheRunningProgramAndTheLoop) {
    // A hang-up (a closed window) while the large puzzle plays: it ends in order,
    // status 1, and no program is started after it.
    HostRun run;
    run.fp.keys.typeChar('2', SECOND);
    run.fp.keys.hangUpAt = 5 * SECOND;
    EXPECT_EQ(run.host.run(suite::FIRST_PROGRAM), 1);
    EXPECT_EQ(run.host.started(), (std::vector<std::string>{"zembrak", "vorlith"}));
}

// A machine keyboard whose inputs a test puts there as it goes; waiting for one
// that is not there moves the fake clock to the deadline.
struct QueueKeyboard : con::Keyboard {
    explicit QueueKeyboard(fake::FakeClock& clock) : clock(clock) {}
    fake::FakeClock& clock;
    std::deque<con::Input> inputs;
    std::optional<con::Input> nextInput(con::Micros deadline) override {
        if (inputs.empty()) {
            clock.advanceTo(deadline);
            return std::nullopt;
        }
        con::Input input = inputs.front();
        inputs.pop_front();
        return input;
    }
    void discardPending() override { inputs.clear(); }
};

TEST(Host, PressesMadeBeforeAProgramStartsAreDroppedAndItsKeysKept) {
    // While "first" hands over, a press and a key come in that it never reads:
    // "second" gets the key, not the press made on the screen before its own.
    support::ScratchDir dir;
    fake::FakePlatform fp;
    QueueKeyboard keys(fp.clock);
    std::vector<con::Input> read;
    con::hosted::ProgramTable programs{
        {"first",
         [&](con::Console& console) {
             keys.inputs = {con::Press::at(10, 13), con::Key::character('x')};
             console.runProgram("second");
         }},
        {"second",
         [&](con::Console& console) {
             keys.inputs.push_back(con::Press::at(12, 13));  // made on second's own screen
             for (int i = 0; i < 2; ++i) {
                 console.pause(1000);
                 const std::string key = console.pollKey();
                 if (!key.empty()) read.push_back(con::Key::character(static_cast<std::uint8_t>(key[0])));
                 if (auto press = console.lastPress()) read.push_back(*press);
             }
         }},
    };
    con::hosted::ProgramHost host(std::move(programs), {fp.clock, keys, fp.display, fp.audio}, dir.path());
    EXPECT_EQ(host.run("first"), 0);
    EXPECT_EQ(read, (std::vector<con::Input>{con::Key::character('x'), con::Press::at(12, 13)}));
}

TEST(Host, AProgramThatFlushesBeforeItsFirstPollReadsNoHandedOverKey) {
    // Keys the previous program left: still on the machine's keyboard, or already in
    // its console, unread. A flush at the start drops both, as flushing a terminal's
    // input drops what the previous process left there; a key typed after it counts.
    struct Case {
        const char* name;
        bool readIntoConsole;  // "first" took the key into its console before handing over
    };
    for (const Case& c : {Case{"left on the keyboard", false}, Case{"in the console, unread", true}}) {
        SCOPED_TRACE(c.name);
        support::ScratchDir dir;
        fake::FakePlatform fp;
        QueueKeyboard keys(fp.clock);
        std::string read;
        con::hosted::ProgramTable programs{
            {"first",
             [&](con::Console& console) {
                 keys.inputs = {con::Key::character('a')};
                 if (c.readIntoConsole) console.pause(1000);
                 console.runProgram("second");
             }},
            {"second",
             [&](con::Console& console) {
                 console.flushKeys();
                 keys.inputs.push_back(con::Key::character('c'));  // typed on second's own screen
                 for (int i = 0; i < 2; ++i) {
                     console.pause(1000);
                     read += console.pollKey();
                 }
             }},
        };
        con::hosted::ProgramHost host(std::move(programs), {fp.clock, keys, fp.display, fp.audio},
                                      dir.path());
        EXPECT_EQ(host.run("first", {con::Key::character('h')}), 0);
        EXPECT_EQ(read, "c");
    }
}

TEST(Host, AnUnknownFirstProgramIsRefused) {
    HostRun run;
    EXPECT_THROW(run.host.run("nosuch"), std::invalid_argument);
}

}  // namespace
