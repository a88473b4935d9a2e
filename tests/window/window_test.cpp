// The window program under SDL's offscreen video driver, its pixels read back:
// the menu and the playing screen cell by cell against the font's glyphs in the
// CGA colours, keys that make moves, the blink phases of the cursor and of the
// programs' own blinking, scaling and full screen, and the ways it ends.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "tests/support/fixtures.h"
#include "tests/support/windowsession.h"

namespace {

using namespace std::chrono_literals;
using fixtures::Board;
using fixtures::MENU_SCREEN;
using fixtures::playingScreen;
using wt::Picture;

constexpr wt::CursorCell MENU_CURSOR{18, 13};  // just after "SELECT :"

struct Game {
    e2e::ScratchDir dir;
    wt::WindowSession window;

    explicit Game(std::vector<std::pair<std::string, std::string>> env = {}, fixtures::Game game = {})
        : window(prepare(dir, std::move(env), game)) {}
    static wt::Options prepare(const e2e::ScratchDir& dir, std::vector<std::pair<std::string, std::string>> env,
                               const fixtures::Game& game) {
        fixtures::layOut(dir, game);
        return {.workdir = dir.path(), .env = std::move(env)};
    }

    std::string menuMismatches(const Picture& p) const { return wt::mismatches(p, MENU_SCREEN, 25, MENU_CURSOR); }
    bool menuShown() {
        return window.waitFor([&](const Picture& p) { return menuMismatches(p).empty(); });
    }
    std::string playMismatches(const Picture& p, const Board& board, const std::string& count) const {
        return wt::mismatches(p, playingScreen(board, count), 25);
    }
    bool playing(const Board& board = {}, const std::string& count = "   0") {
        return window.waitFor([&](const Picture& p) { return playMismatches(p, board, count).empty(); });
    }
    std::string records() const { return dir.read("bigmove.dat") + "|" + dir.read("bigclock.dat"); }
};

TEST(WindowScreen, TheMenuShowsEveryCellInTheFontsGlyphsAndTheCgaColours) {
    Game g;
    ASSERT_TRUE(g.menuShown()) << g.menuMismatches(g.window.last());
    // The offscreen desktop is 1024 x 768: the window opens at 640 x 480, 4:3.
    EXPECT_EQ(g.window.last().width, 640);
    EXPECT_EQ(g.window.last().height, 480);
}

TEST(WindowScreen, TwoInTheMenuShowsThePlayingScreenCellByCell) {
    Game g;
    ASSERT_TRUE(g.menuShown()) << g.menuMismatches(g.window.last());
    g.window.command("text 2");
    EXPECT_TRUE(g.playing()) << g.playMismatches(g.window.last(), Board{}, "   0");
}

TEST(WindowScreen, KeypadDigitWithNumLockChoosesInTheMenu) {
    Game g;
    ASSERT_TRUE(g.menuShown()) << g.menuMismatches(g.window.last());
    g.window.command("key num Keypad 2");
    EXPECT_TRUE(g.playing()) << g.playMismatches(g.window.last(), Board{}, "   0");
}

// Each key as the window gets it, and the move it makes on the board.
struct MoveKey {
    const char* key;  // MODS NAME, as the control line takes it
    const char* direction;
};

TEST(WindowKeys, ArrowsAndTheKeypadsArrowsWithoutNumLockSlideSquaresAndCount) {
    const MoveKey keys[] = {
        {"- Down", "down"},       {"- Left", "left"},       {"- Up", "up"},         {"- Right", "right"},
        {"- Keypad 2", "down"},   {"- Keypad 4", "left"},   {"- Keypad 8", "up"},   {"- Keypad 6", "right"},
        {"shift Keypad 2", "down"},
    };
    Game g;
    ASSERT_TRUE(g.menuShown()) << g.menuMismatches(g.window.last());
    g.window.command("text 2");
    Board board;
    ASSERT_TRUE(g.playing(board)) << g.playMismatches(g.window.last(), board, "   0");
    int count = 0;
    for (const MoveKey& k : keys) {
        SCOPED_TRACE(k.key);
        ASSERT_TRUE(board.slide(k.direction));
        char shown[8];
        std::snprintf(shown, sizeof shown, "%4d", ++count);
        g.window.command(std::string("key ") + k.key);
        EXPECT_TRUE(g.playing(board, shown)) << g.playMismatches(g.window.last(), board, shown);
    }
}

// F2 shows the finished picture and F2 again the game; Alt+2 does the same, as
// in a terminal (the "2" a desktop types along with it goes no further).
class WindowPeek : public testing::TestWithParam<std::vector<const char*>> {};

TEST_P(WindowPeek, ShowsThePictureAndGoesBack) {
    Game g;
    ASSERT_TRUE(g.menuShown()) << g.menuMismatches(g.window.last());
    g.window.command("text 2");
    ASSERT_TRUE(g.playing()) << g.playMismatches(g.window.last(), Board{}, "   0");
    for (int pass = 0; pass < 2; ++pass) {
        for (const char* command : GetParam()) g.window.command(command);
        if (pass == 0) {
            // The finished picture: where the hole is, its square in its colour.
            const int row = fixtures::cellRow(fixtures::START_HOLE), col = fixtures::cellCol(fixtures::START_HOLE);
            const int colour = fixtures::PICTURE[fixtures::START_HOLE - 1];
            EXPECT_TRUE(g.window.waitFor([&](const Picture& p) { return wt::cellPixel(p, row, col) == wt::cga(colour); }))
                << g.playMismatches(g.window.last(), Board{}, "   0");
        }
    }
    EXPECT_TRUE(g.playing()) << g.playMismatches(g.window.last(), Board{}, "   0");
}

INSTANTIATE_TEST_SUITE_P(Keys, WindowPeek,
                         testing::Values(std::vector<const char*>{"key - F2"},
                                         std::vector<const char*>{"key alt 2", "text 2"}),
                         [](const auto& info) { return info.index == 0 ? "F2" : "AltTwoWithItsText"; });

TEST(WindowBlink, TheMenuCursorIsAnUnderlineThatBlinksAndNothingElseChanges) {
    Game g;
    ASSERT_TRUE(g.menuShown()) << g.menuMismatches(g.window.last());
    const std::uint32_t black = wt::cga(0);
    std::optional<Picture> on, off;
    ASSERT_TRUE(g.window.waitFor([&](const Picture& p) {
        (wt::underlineShown(p, MENU_CURSOR.row, MENU_CURSOR.col, black) ? on : off) = p;
        return on && off;
    })) << "the cursor's underline was " << (on ? "only on" : "never on");
    EXPECT_EQ(g.menuMismatches(*on), "");
    EXPECT_EQ(g.menuMismatches(*off), "");
    // Off, the cursor cell is wholly the background; nothing else differs.
    for (int gy = 0; gy < win::GLYPH_HEIGHT; ++gy)
        for (int gx = 0; gx < win::GLYPH_WIDTH; ++gx)
            EXPECT_EQ(wt::cellPixel(*off, MENU_CURSOR.row, MENU_CURSOR.col, gx, gy), black) << gx << "," << gy;
}

TEST(WindowBlink, TheClockHeldByTimeOutBlinksRedAndBlackAsTheProgramDrawsIt) {
    Game g;
    ASSERT_TRUE(g.menuShown()) << g.menuMismatches(g.window.last());
    g.window.command("text 2");
    ASSERT_TRUE(g.playing()) << g.playMismatches(g.window.last(), Board{}, "   0");
    g.window.command("key - F9");
    // The clock's colon (row 12, column 35): its dots in red, then in black.
    const auto colonDot = [](const Picture& p) { return wt::cellPixel(p, 12, 35, 3, 5); };
    std::set<std::uint32_t> seen;
    EXPECT_TRUE(g.window.waitFor([&](const Picture& p) {
        seen.insert(colonDot(p));
        return seen.count(wt::cga(4)) && seen.count(wt::cga(0));
    })) << "colours seen: " << seen.size();
}

TEST(WindowScaling, ANarrowWindowKeepsThePictureAt4To3WithBlackBarsBesideIt) {
    Game g;
    ASSERT_TRUE(g.menuShown()) << g.menuMismatches(g.window.last());
    g.window.command("size 1000 500");
    ASSERT_TRUE(g.window.waitFor([&](const Picture& p) { return p.width == 1000 && p.height == 500; }));
    ASSERT_TRUE(g.menuShown()) << g.menuMismatches(g.window.last());
    const Picture& p = g.window.last();
    // The picture is 667 x 500 from x = 166: the bars are black, the box's brown starts after them.
    for (int y = 0; y < 500; y += 50) {
        EXPECT_EQ(p.at(0, y), 0u);
        EXPECT_EQ(p.at(165, y), 0u);
        EXPECT_EQ(p.at(833, y), 0u);
        EXPECT_EQ(p.at(999, y), 0u);
    }
    EXPECT_EQ(p.at(166 + 667 * 11 * 16 / 640 + 2, 500 * 16 / 400 + 8), wt::cga(6));
}

TEST(WindowScaling, F11AndAltReturnToggleFullScreen) {
    Game g;
    ASSERT_TRUE(g.menuShown()) << g.menuMismatches(g.window.last());
    for (const char* key : {"- F11", "alt Return"}) {
        SCOPED_TRACE(key);
        g.window.command(std::string("key ") + key);
        ASSERT_TRUE(g.window.waitFor([&](const Picture& p) { return p.width == 1024 && p.height == 768; }))
            << g.window.last().width << " x " << g.window.last().height;
        EXPECT_TRUE(g.menuShown()) << g.menuMismatches(g.window.last());
        g.window.command(std::string("key ") + key);
        ASSERT_TRUE(g.window.waitFor([&](const Picture& p) { return p.width == 640 && p.height == 480; }))
            << g.window.last().width << " x " << g.window.last().height;
        EXPECT_TRUE(g.menuShown()) << g.menuMismatches(g.window.last());
    }
}

TEST(WindowEnds, ThreeInTheMenuEndsTheProgramsAndClosesTheWindow) {
    Game g;
    ASSERT_TRUE(g.menuShown()) << g.menuMismatches(g.window.last());
    const pid_t child = g.window.childPid();
    ASSERT_GT(child, 0);
    g.window.command("text 3");
    const auto status = g.window.waitExit();
    ASSERT_TRUE(status) << "the window stayed open";
    EXPECT_EQ(*status, (e2e::ExitStatus{true, 0, 0}));
    EXPECT_TRUE(wt::waitGone(child));
}

// The player closes the window, or the desktop ends it politely: the programs'
// terminal hangs up, they end as with a closed terminal, the records stay.
class WindowClosed : public testing::TestWithParam<const char*> {};

TEST_P(WindowClosed, DuringAGameTheProgramsEndAndTheRecordsStayIntact) {
    Game g;
    const std::string records = g.records();
    ASSERT_TRUE(g.menuShown()) << g.menuMismatches(g.window.last());
    g.window.command("text 2");
    Board board;
    ASSERT_TRUE(g.playing(board)) << g.playMismatches(g.window.last(), board, "   0");
    board.slide("down");
    g.window.command("key - Down");
    ASSERT_TRUE(g.playing(board, "   1")) << g.playMismatches(g.window.last(), board, "   1");
    const pid_t child = g.window.childPid();
    ASSERT_GT(child, 0);
    if (std::string(GetParam()) == "close") g.window.command("close");
    else kill(g.window.pid(), SIGTERM);
    const auto status = g.window.waitExit();
    ASSERT_TRUE(status) << "the window program still runs";
    EXPECT_EQ(*status, (e2e::ExitStatus{true, 0, 0}));
    EXPECT_TRUE(wt::waitGone(child)) << "the game process " << child << " was left behind";
    EXPECT_EQ(g.records(), records);
}

INSTANTIATE_TEST_SUITE_P(Ways, WindowClosed, testing::Values("close", "SIGTERM"),
                         [](const auto& info) { return std::string(info.param == std::string("close") ? "CloseButton" : "Sigterm"); });

TEST(WindowEnds, AKilledWindowProgramLeavesNoGameProcessBehind) {
    Game g;
    ASSERT_TRUE(g.menuShown()) << g.menuMismatches(g.window.last());
    g.window.command("text 2");
    ASSERT_TRUE(g.playing()) << g.playMismatches(g.window.last(), Board{}, "   0");
    const pid_t child = g.window.childPid();
    ASSERT_GT(child, 0);
    kill(g.window.pid(), SIGKILL);
    ASSERT_TRUE(g.window.waitExit());
    EXPECT_TRUE(wt::waitGone(child)) << "the game process " << child << " was left behind";
}

// Starting fails with a message that says why, and starts nothing.
struct StartFault {
    const char* name;
    bool zembrak;    // ./zembrak in the directory
    const char* font;  // TESSELMORAVINE_FONT, "" for the default
    std::vector<std::string> said;  // in the message
};

class WindowStart : public testing::TestWithParam<StartFault> {};

TEST_P(WindowStart, FailsWithAClearMessage) {
    const StartFault& f = GetParam();
    e2e::ScratchDir dir;
    fixtures::Game game;
    game.zembrak = f.zembrak;
    fixtures::layOut(dir, game);
    // A font of the right kind that has only the printable ASCII characters.
    std::string asciiFont = "\x72\xb5\x4a\x86";
    const auto le32 = [](std::uint32_t v) {
        return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                           static_cast<char>(v >> 24)};
    };
    asciiFont += le32(0) + le32(32) + le32(1) + le32(95) + le32(16) + le32(16) + le32(8);
    asciiFont += std::string(95 * 16, '\x18');
    for (int c = 32; c < 127; ++c) asciiFont += std::string{static_cast<char>(c), '\xff'};
    dir.write("ascii.psf", asciiFont);
    std::string fontPath = f.font;
    if (fontPath == "ascii") fontPath = dir.file("ascii.psf");
    wt::WindowSession w({.workdir = dir.path(), .env = {{"TESSELMORAVINE_FONT", fontPath}}});
    const auto status = w.waitExit();
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, (e2e::ExitStatus{true, 1, 0}));
    for (const std::string& s : f.said) EXPECT_NE(w.errors().find(s), std::string::npos) << s << " in: " << w.errors();
}

INSTANTIATE_TEST_SUITE_P(
    Faults, WindowStart,
    testing::Values(StartFault{"NoMenuProgram", false, "", {"cannot start ./zembrak", "No such file"}},
                    StartFault{"NoFont", true, "/nonexistent/default8x16.psf.gz",
                               {"/nonexistent/default8x16.psf.gz", "No such file", "console-data"}},
                    StartFault{"FontLackingCodePageCharacters", true, "ascii",
                               {"lacks 159 of the 256", "☺", "▓", "console-data"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
