// zembrak in a real terminal: its screen cell by cell, wrong keys and their bell,
// the hand-over to vorlith and back in the same process, quitting, and the report
// when the small puzzle is missing; choice 1 starting brenquo and Esc back.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/smallgame.h"
#include "tests/support/fixtures.h"
#include "tests/support/ptyharness.h"

namespace {

using namespace std::chrono_literals;
namespace keys = e2e::keys;
using fixtures::Span;

using fixtures::MENU_SCREEN;

struct Menu {
    e2e::ScratchDir dir;
    e2e::Session session;

    explicit Menu(e2e::Options o = {}, fixtures::Game game = {})
        : session(prepare(dir, std::move(o), game)) {}

    static e2e::Options prepare(const e2e::ScratchDir& dir, e2e::Options o, const fixtures::Game& game) {
        fixtures::layOut(dir, game);
        o.argv = {"./zembrak"};
        o.workdir = dir.path();
        return o;
    }

    // The whole menu is up once its last step, the visible cursor after "SELECT :", is.
    bool menuShown() {
        return session.waitFor([&] {
            return session.pageText(18, 5, 8) == "SELECT :" && session.cursorVisible() &&
                   session.cursorRow() == 18 && session.pageCursorCol() == 13 &&
                   session.pageText(2, 14, 14) == "TESSELMORAVINE";
        });
    }
    bool playingScreenShown() {
        return session.waitFor([&] { return session.pageText(23, 29, 10) == "Esc = MENU"; });
    }

    // Types a valid key until the program takes it: a key typed while a bell rings
    // is thrown away with the bell, so it may have to be typed again.
    bool typeUntil(const std::string& key, const std::function<bool()>& taken) {
        for (int attempt = 0; attempt < 10; ++attempt) {
            try {
                session.send(key);
            } catch (const std::exception&) {
                return taken();  // the terminal is gone: the program has ended
            }
            if (session.waitFor(taken, 1500ms)) return true;
        }
        return false;
    }
    // Keys typed while a bell rings are discarded with it. Waiting out the bell
    // only saves retyping (typeUntil and the retries stay correct without it).
    static void letBellEnd() { std::this_thread::sleep_for(350ms); }

    bool quit() {
        return typeUntil("3", [&] { return !session.altScreen(); });
    }
};

// Wrong keys ring the console's bell; without an audio device it is the terminal's.
e2e::Options terminalBell(e2e::Options o = {}) {
    o.audioDriver = "none";
    return o;
}

class MenuScreen : public testing::TestWithParam<int> {};

TEST_P(MenuScreen, EveryCellOfTheFirstEighteenRowsHasItsTextAndColors) {
    Menu m({.cols = GetParam()});
    ASSERT_TRUE(m.menuShown()) << m.session.dump();
    EXPECT_EQ(fixtures::pageMismatches(m.session, MENU_SCREEN, 24), "") << m.session.dump();
    EXPECT_TRUE(m.session.altScreen());
}

INSTANTIATE_TEST_SUITE_P(Widths, MenuScreen, testing::Values(80, 40),
                         [](const auto& info) { return std::to_string(info.param) + "Columns"; });

TEST(Menu, WrongKeysEachRingOneBellAndTheMenuWaits) {
    struct Case {
        const char* name;
        std::string key;
    };
    const Case cases[] = {
        {"zero", "0"},
        {"four", "4"},
        {"nine", "9"},
        {"letter", "a"},
        {"blank", " "},
        {"Esc", keys::ESC},
        {"Return", keys::RETURN},
        {"F1", keys::F(1)},
        {"F10", keys::F(10)},
        {"up arrow", keys::UP},
        {"keypad 5", keys::keypad(5)},
        {"keypad 0", keys::keypad(0)},
    };
    Menu m(terminalBell());
    ASSERT_TRUE(m.menuShown()) << m.session.dump();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = m.session.bells();
        // A key typed while the previous bell still rang is discarded with it; type
        // it again until it rings (a key that is not discarded rings once).
        bool rang = false;
        for (int attempt = 0; attempt < 5 && !rang; ++attempt) {
            m.session.send(c.key);
            rang = m.session.waitFor([&] { return m.session.bells() > before; }, 1500ms);
        }
        ASSERT_TRUE(rang) << m.session.dump();
        m.letBellEnd();
        EXPECT_EQ(fixtures::pageMismatches(m.session, MENU_SCREEN, 24), "") << m.session.dump();
        EXPECT_TRUE(m.session.running());
    }
    ASSERT_TRUE(m.quit()) << m.session.dump();
    EXPECT_EQ(m.session.waitExit(), (e2e::ExitStatus{.exited = true, .code = 0}));
}

TEST(Menu, OneWrongKeyRingsExactlyOnce) {
    Menu m(terminalBell());
    ASSERT_TRUE(m.menuShown()) << m.session.dump();
    m.session.send("7");
    ASSERT_TRUE(m.session.waitFor([&] { return m.session.bells() == 1; })) << m.session.dump();
    m.letBellEnd();
    ASSERT_TRUE(m.quit()) << m.session.dump();
    ASSERT_TRUE(m.session.waitExit().has_value());
    EXPECT_EQ(m.session.bells(), 1);
}

TEST(Menu, BurstOfWrongKeysTypedTogetherRingsOnce) {
    Menu m(terminalBell());
    ASSERT_TRUE(m.menuShown()) << m.session.dump();
    // One write: the program finds all of it waiting behind the first key.
    m.session.send("x5" + keys::F(3) + "q" + keys::DOWN + "0" + keys::RETURN + "8");
    ASSERT_TRUE(m.session.waitFor([&] { return m.session.bells() >= 1; })) << m.session.dump();
    m.letBellEnd();
    ASSERT_TRUE(m.quit()) << m.session.dump();
    ASSERT_TRUE(m.session.waitExit().has_value());
    EXPECT_EQ(m.session.bells(), 1);
}

TEST(Menu, TwoStartsTheLargePuzzleInTheSameProcessAndEscComesBack) {
    Menu m;
    ASSERT_TRUE(m.menuShown()) << m.session.dump();
    const pid_t pid = m.session.pid();
    const std::string menuExe = fixtures::builtProgram(ZEMBRAK), puzzleExe = fixtures::builtProgram(VORLITH);
    EXPECT_EQ(fixtures::processExe(pid), menuExe);

    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        m.session.send("2");
        ASSERT_TRUE(m.playingScreenShown()) << m.session.dump();
        EXPECT_TRUE(m.session.running());
        EXPECT_EQ(m.session.pid(), pid);
        EXPECT_EQ(fixtures::processExe(pid), puzzleExe);
        EXPECT_EQ(fixtures::processCmdline(pid), "./vorlith");
        EXPECT_TRUE(m.session.altScreen());

        m.session.send(keys::ESC);
        ASSERT_TRUE(m.session.waitFor([&] { return m.session.pageText(23, 29, 10) != "Esc = MENU"; }))
            << m.session.dump();
        ASSERT_TRUE(m.menuShown()) << m.session.dump();
        EXPECT_EQ(fixtures::processExe(pid), menuExe);
        EXPECT_EQ(fixtures::processCmdline(pid), "./zembrak");
        EXPECT_EQ(fixtures::pageMismatches(m.session, MENU_SCREEN, 24), "") << m.session.dump();
        EXPECT_TRUE(m.session.altScreen());  // handed over without leaving it
    }
    ASSERT_TRUE(m.quit()) << m.session.dump();
    EXPECT_EQ(m.session.waitExit(), (e2e::ExitStatus{.exited = true, .code = 0}));
}

TEST(Menu, ChoicePleaseWaitBlinksRedAfterSelect) {
    // Without ./vorlith the start fails after "PLEASE WAIT" is drawn, so it stays.
    Menu m({}, {.vorlith = false});
    ASSERT_TRUE(m.menuShown()) << m.session.dump();
    m.session.send("2");
    ASSERT_TRUE(m.session.waitForPageText(18, 5, "SELECT :PLEASE WAIT")) << m.session.dump();
    // Blinking: the red foreground alternates with the black background.
    EXPECT_TRUE(m.session.waitFor([&] { return m.session.pageFg(18, 13) == 4; })) << m.session.dump();
    EXPECT_TRUE(m.session.waitFor([&] { return m.session.pageFg(18, 13) == 0; })) << m.session.dump();
    EXPECT_EQ(m.session.pageBg(18, 13), 0);
}

TEST(Menu, KeypadDigitsInApplicationModeChoose) {
    struct Case {
        const char* name;
        int digit;
    };
    for (const Case& c : {Case{"keypad 2 starts vorlith", 2}, Case{"keypad 3 quits", 3}}) {
        SCOPED_TRACE(c.name);
        Menu m;
        ASSERT_TRUE(m.menuShown()) << m.session.dump();
        m.session.send(keys::keypad(c.digit));
        if (c.digit == 2) {
            ASSERT_TRUE(m.playingScreenShown()) << m.session.dump();
            EXPECT_EQ(fixtures::processExe(m.session.pid()), fixtures::builtProgram(VORLITH));
        } else {
            ASSERT_TRUE(m.session.waitFor([&] { return !m.session.altScreen(); })) << m.session.dump();
            EXPECT_EQ(m.session.waitExit(), (e2e::ExitStatus{.exited = true, .code = 0}));
        }
    }
}

TEST(Menu, ThreeEndsWithStatusZeroAndTheTerminalRestored) {
    Menu m;
    ASSERT_TRUE(m.menuShown()) << m.session.dump();
    m.session.send("3");
    EXPECT_EQ(m.session.waitExit(), (e2e::ExitStatus{.exited = true, .code = 0}));
    // Everything the program wrote has been read once the terminal has no writer left.
    ASSERT_TRUE(m.session.waitFor([&] { return !m.session.altScreen(); })) << m.session.dump();
    EXPECT_TRUE(m.session.cursorVisible());
}

TEST(Menu, OneWithTheSmallPuzzleMissingReportsFileNotFoundAndEndsAfterAKey) {
    Menu m;  // the directory has no brenquo
    ASSERT_TRUE(m.menuShown()) << m.session.dump();
    m.session.send("1");
    const auto rowOf = [&](const char* text) { return fixtures::pageRowWith(m.session, text); };
    ASSERT_TRUE(m.session.waitFor([&] { return rowOf("Hit any key to return to system") > 0; }))
        << m.session.dump();
    // The report names the error, then asks for the key, below the menu.
    EXPECT_GT(rowOf("File not found"), 18) << m.session.dump();
    EXPECT_EQ(rowOf("Hit any key to return to system"), rowOf("File not found") + 1) << m.session.dump();
    EXPECT_EQ(m.session.pageText(18, 5, 19), "SELECT :PLEASE WAIT") << m.session.dump();
    EXPECT_TRUE(m.session.running()) << "the report waits for a key";
    EXPECT_TRUE(m.session.altScreen());

    m.session.send("x");
    EXPECT_EQ(m.session.waitExit(), (e2e::ExitStatus{.exited = true, .code = 1}));  // an end by error
    ASSERT_TRUE(m.session.waitFor([&] { return !m.session.altScreen(); })) << m.session.dump();
    EXPECT_TRUE(m.session.cursorVisible());
}

}  // namespace

// --- the small puzzle ------------------------------------------------------------

namespace {
namespace small {

using namespace smallgame;

TEST(SmallPuzzle, MenuChoiceOneStartsItInTheSameProcessAndEscGoesBack) {
    Small p(80, {}, "./zembrak");
    auto& s = p.session;
    ASSERT_TRUE(s.waitForPageText(10, 13, "1..SMALL PUZZLE")) << s.dump();
    const pid_t pid = s.pid();
    s.send("1");
    ASSERT_TRUE(p.playing()) << s.dump();
    EXPECT_EQ(p.mismatches(SmallBoard{}, "   0"), "") << s.dump();
    EXPECT_EQ(fixtures::processExe(pid), fixtures::builtProgram(BRENQUO));
    EXPECT_TRUE(s.running());

    s.send(keys::ESC);
    ASSERT_TRUE(s.waitForPageText(2, 14, "TESSELMORAVINE")) << s.dump();
    EXPECT_EQ(fixtures::processExe(pid), fixtures::builtProgram(ZEMBRAK));
    p.expectLargeRecordsUntouched();
}

}  // namespace small
}  // namespace
