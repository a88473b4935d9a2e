// The window program under SDL's offscreen video driver, its pixels read back:
// the menu and the playing screen cell by cell against the font's glyphs in the
// CGA colours, keys that make moves, the blink phases of the cursor and of the
// programs' own blinking, scaling and full screen, and the ways it ends.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "speaker/audio.h"
#include "tests/support/fixtures.h"
#include "tests/support/samples.h"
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
    static wt::Options prepare(const e2e::ScratchDir& dir,
                               std::vector<std::pair<std::string, std::string>> env,
                               const fixtures::Game& game) {
        fixtures::layOut(dir, game);
        return {.workdir = dir.path(), .env = std::move(env)};
    }

    std::string menuMismatches(const Picture& p) const {
        return wt::mismatches(p, MENU_SCREEN, 25, MENU_CURSOR);
    }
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
    // The menu shown, the window resized, and the menu shown at its new size.
    bool menuAtSize(int width, int height) {
        if (!menuShown()) return false;
        window.command("size " + std::to_string(width) + " " + std::to_string(height));
        return window.waitFor([&](const Picture& p) { return p.width == width && p.height == height; }) &&
               menuShown();
    }
};

// Window sizes as test names.
std::string sizeName(const testing::TestParamInfo<std::pair<int, int>>& info) {
    return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
}

TEST(WindowScreen, TheMenuShowsEveryCellInTheFontsGlyphsAndTheCgaColors) {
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
        {"- Down", "down"},   {"- Left", "left"},      {"- Up", "up"},
        {"- Right", "right"}, {"- Keypad 2", "down"},  {"- Keypad 4", "left"},
        {"- Keypad 8", "up"}, {"- Keypad 6", "right"}, {"shift Keypad 2", "down"},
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

// The window pixel in the middle of a page cell (counted from 1), at the window's size.
std::string pressAt(const Picture& p, int row, int col) {
    const px::Scaler sc(p.width, p.height);
    const px::Rect r = sc.windowRectOf(px::CellRect{row - 1, col - 1, row, col});
    return "press " + std::to_string(r.x + r.w / 2) + " " + std::to_string(r.y + r.h / 2);
}

// The mouse plays through the letterbox and the scaling: a press on the menu's
// line chooses it, presses on squares beside the hole slide them, at the size the
// window opens at and at a wide one with bars beside the picture.
class WindowPointer : public testing::TestWithParam<std::pair<int, int>> {};

TEST_P(WindowPointer, PressesChooseInTheMenuAndSlideSquares) {
    Game g;
    ASSERT_TRUE(g.menuAtSize(GetParam().first, GetParam().second)) << g.menuMismatches(g.window.last());
    g.window.command(pressAt(g.window.last(), 12, 20));  // "2..LARGE PUZZLE"
    Board board;
    ASSERT_TRUE(g.playing(board)) << g.playMismatches(g.window.last(), board, "   0");
    // On the bars nothing happens; on the square above the hole, it slides down.
    g.window.command("press 0 0");
    const int above = board.hole - 5;
    g.window.command(pressAt(g.window.last(), fixtures::cellRow(above), fixtures::cellCol(above)));
    ASSERT_TRUE(board.slide("down"));
    ASSERT_TRUE(g.playing(board, "   1")) << g.playMismatches(g.window.last(), board, "   1");
    const int right = board.hole + 1;
    g.window.command(pressAt(g.window.last(), fixtures::cellRow(right), fixtures::cellCol(right)));
    ASSERT_TRUE(board.slide("left"));
    EXPECT_TRUE(g.playing(board, "   2")) << g.playMismatches(g.window.last(), board, "   2");
}

INSTANTIATE_TEST_SUITE_P(Sizes, WindowPointer, testing::Values(std::pair{640, 480}, std::pair{1000, 500}),
                         sizeName);

// The window's sound is the speaker's, recorded by SDL's disk driver: the large
// puzzle's start-up tone in its frequency and length (the menu's tone for the
// choice is cut by the hand-over at once, as in a terminal).
TEST(WindowSound, ThePuzzlesStartUpToneSoundsInItsFrequencyAndLength) {
    e2e::ScratchDir dir;
    fixtures::layOut(dir);
    const std::string audio = dir.file("window.raw");
    wt::WindowSession w(
        {.workdir = dir.path(),
         .env = {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", audio}, {"SDL_DISKAUDIODELAY", ""}}});
    ASSERT_TRUE(w.waitFor([&](const Picture& p) {
        return wt::mismatches(p, MENU_SCREEN, 25, MENU_CURSOR).empty();
    })) << wt::mismatches(w.last(), MENU_SCREEN, 25, MENU_CURSOR);
    w.command("text 2");
    ASSERT_TRUE(w.waitFor(
        [&](const Picture& p) { return wt::mismatches(p, playingScreen(Board{}, "   0")).empty(); }));
    std::this_thread::sleep_for(1s);  // the start-up tone played out
    w.command("close");
    ASSERT_TRUE(w.waitExit(3s));
    const std::vector<std::int16_t> rec = samples::loadRawS16(audio);
    const std::vector<samples::Tone> tones = samples::findTones(rec, con::AUDIO_RATE);
    std::string heard;
    for (const samples::Tone& t : tones)
        heard +=
            " " + std::to_string(static_cast<int>(t.hz)) + " Hz for " + std::to_string(t.span.length) + ";";
    ASSERT_EQ(tones.size(), 1u) << "tones heard:" << heard;
    EXPECT_NEAR(tones[0].hz, 5000, 100);
    EXPECT_NEAR(static_cast<double>(tones[0].span.length) / con::AUDIO_RATE, 4 / 18.2, 0.01);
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
            const int row = fixtures::cellRow(fixtures::START_HOLE),
                      col = fixtures::cellCol(fixtures::START_HOLE);
            const int color = fixtures::PICTURE[fixtures::START_HOLE - 1];
            EXPECT_TRUE(g.window.waitFor([&](const Picture& p) {
                return wt::cellPixel(p, row, col) == wt::cga(color);
            })) << g.playMismatches(g.window.last(), Board{}, "   0");
        }
    }
    EXPECT_TRUE(g.playing()) << g.playMismatches(g.window.last(), Board{}, "   0");
}

INSTANTIATE_TEST_SUITE_P(Keys, WindowPeek,
                         testing::Values(std::vector<const char*>{"key - F2"},
                                         std::vector<const char*>{"key alt 2", "text 2"}),
                         [](const auto& info) { return info.index == 0 ? "F2" : "AltTwoWithItsText"; });

TEST(WindowBlink, TheMenuCursorIsAnUnderlineInItsCellsColorThatBlinksAndNothingElseChanges) {
    Game g;
    ASSERT_TRUE(g.menuShown()) << g.menuMismatches(g.window.last());
    const std::uint32_t black = wt::cga(0);
    std::optional<Picture> on, off;
    ASSERT_TRUE(g.window.waitFor([&](const Picture& p) {
        (wt::underlineShown(p, MENU_CURSOR.row, MENU_CURSOR.col, black) ? on : off) = p;
        return on && off;
    })) << "the cursor's underline was "
        << (on ? "only on" : "never on");
    EXPECT_EQ(g.menuMismatches(*on), "");
    EXPECT_EQ(g.menuMismatches(*off), "");
    // In the colour of the blank under it, as the hardware cursor: the menu clears
    // its page red on black.
    EXPECT_EQ(wt::underlineColor(*on, MENU_CURSOR.row, MENU_CURSOR.col), wt::cga(4));
    // Off, the cursor cell is wholly the background; nothing else differs.
    for (int gy = 0; gy < px::GLYPH_HEIGHT; ++gy)
        for (int gx = 0; gx < px::GLYPH_WIDTH; ++gx)
            EXPECT_EQ(wt::cellPixel(*off, MENU_CURSOR.row, MENU_CURSOR.col, gx, gy), black)
                << gx << "," << gy;
}

TEST(WindowBlink, TheClockHeldByTimeOutBlinksRedAndBlackAsTheProgramDrawsIt) {
    Game g;
    ASSERT_TRUE(g.menuShown()) << g.menuMismatches(g.window.last());
    g.window.command("text 2");
    ASSERT_TRUE(g.playing()) << g.playMismatches(g.window.last(), Board{}, "   0");
    g.window.command("key - F9");
    // The clock's colon (row 12, column 35): its upper dot (glyph lines 4 and 5)
    // in red, then in black.
    const auto colonDot = [](const Picture& p) { return wt::cellPixel(p, 12, 35, 3, 4, 2); };
    std::set<std::uint32_t> seen;
    EXPECT_TRUE(g.window.waitFor([&](const Picture& p) {
        seen.insert(colonDot(p));
        return seen.count(wt::cga(4)) && seen.count(wt::cga(0));
    })) << "colours seen: "
        << seen.size();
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

// The widths of the blue strokes across one line of window pixels of the menu's
// title box (blue on brown): each run of pixels with any blue in it, summed by
// how blue each is, so a pixel half blue counts half.
std::vector<double> blueStrokes(const Picture& p, int fromX, int fromY, int stepX, int stepY, int count) {
    const double brownRed = 0xAA;  // blue has no red
    std::vector<double> widths;
    bool inStroke = false;
    for (int i = 0; i < count; ++i) {
        const std::uint32_t px = p.at(fromX + i * stepX, fromY + i * stepY);
        const double blue = (brownRed - static_cast<double>(px >> 16 & 0xFF)) / brownRed;
        if (blue > 0.001) {
            if (!inStroke) widths.push_back(0);
            widths.back() += blue;
        }
        inStroke = blue > 0.001;
    }
    return widths;
}

// Sharp bilinear scaling: at sizes that are no whole multiple of the picture's,
// every line of the box's frame is as wide as every other.
class WindowStrokes : public testing::TestWithParam<std::pair<int, int>> {};

TEST_P(WindowStrokes, TheTitleBoxsFrameLinesHaveEqualWidths) {
    Game g;
    ASSERT_TRUE(g.menuAtSize(GetParam().first, GetParam().second)) << g.menuMismatches(g.window.last());
    const Picture& p = g.window.last();
    const px::Scaler sc(p.width, p.height);
    // The window pixels made of one cell's pixels alone (none mixed with a neighbour's).
    const auto cell = [&](int row, int col) {
        px::Rect r = sc.windowRectOf(px::CellRect{row - 1, col - 1, row, col});
        const int x0 = (col - 1) * px::CELL_WIDTH, y0 = (row - 1) * px::CELL_HEIGHT;
        while (sc.tapX(r.x).first < x0) ++r.x, --r.w;
        while (sc.tapX(r.x + r.w - 1).second >= x0 + px::CELL_WIDTH) --r.w;
        while (sc.tapY(r.y).first < y0) ++r.y, --r.h;
        while (sc.tapY(r.y + r.h - 1).second >= y0 + px::CELL_HEIGHT) --r.h;
        return r;
    };
    // ═ of the top and bottom rows (two lines each), down a column through each.
    std::vector<double> across;
    for (int row : {1, 5})
        for (int col : {14, 20, 27}) {
            const px::Rect r = cell(row, col);
            for (double w : blueStrokes(p, r.x + r.w / 2, r.y, 0, 1, r.h)) across.push_back(w);
        }
    // ║ of the sides (two lines each), along a line through each.
    std::vector<double> down;
    for (int row : {2, 3, 4})
        for (int col : {12, 29}) {
            const px::Rect r = cell(row, col);
            for (double w : blueStrokes(p, r.x, r.y + r.h / 2, 1, 0, r.w)) down.push_back(w);
        }
    for (const auto& [name, widths] : {std::pair{"horizontal", across}, std::pair{"vertical", down}}) {
        SCOPED_TRACE(name);
        ASSERT_GE(widths.size(), 6u);
        const auto [lo, hi] = std::minmax_element(widths.begin(), widths.end());
        EXPECT_LT(*hi - *lo, 0.1) << "strokes from " << *lo << " to " << *hi << " pixels wide";
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, WindowStrokes, testing::Values(std::pair{900, 1000}, std::pair{1280, 1024}),
                         sizeName);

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
    g.window.command("text 3");
    const auto status = g.window.waitExit();
    ASSERT_TRUE(status) << "the window stayed open";
    EXPECT_EQ(*status, (e2e::ExitStatus{true, 0, 0}));
}

// The programs run inside the window program, handing over to each other there:
// no process of theirs to start, wait for or leave behind, and none of the
// programs' files needed in the game directory.
TEST(WindowEnds, TheProgramsRunInsideTheWindowProgramAndNeedNoProgramFiles) {
    fixtures::Game layout;
    layout.zembrak = false;
    layout.vorlith = false;
    Game g({}, layout);
    ASSERT_TRUE(g.menuShown()) << g.menuMismatches(g.window.last());
    g.window.command("text 2");
    ASSERT_TRUE(g.playing()) << g.playMismatches(g.window.last(), Board{}, "   0");
    g.window.command("key - Escape");
    ASSERT_TRUE(g.menuShown()) << g.menuMismatches(g.window.last());
    EXPECT_EQ(g.window.childPid(), 0) << "a process was started";
    kill(g.window.pid(), SIGKILL);
    ASSERT_TRUE(g.window.waitExit());
}

// The player closes the window, or the desktop ends it politely: the programs
// end at once as with a closed terminal, the records stay.
class WindowClosed : public testing::TestWithParam<const char*> {};

TEST_P(WindowClosed, DuringAGameTheProgramsEndPromptlyAndTheRecordsStayIntact) {
    Game g;
    const std::string records = g.records();
    ASSERT_TRUE(g.menuShown()) << g.menuMismatches(g.window.last());
    g.window.command("text 2");
    Board board;
    ASSERT_TRUE(g.playing(board)) << g.playMismatches(g.window.last(), board, "   0");
    board.slide("down");
    g.window.command("key - Down");
    ASSERT_TRUE(g.playing(board, "   1")) << g.playMismatches(g.window.last(), board, "   1");
    const std::string way = GetParam();
    if (way == "close")
        g.window.command("close");
    else
        kill(g.window.pid(), way == "SIGTERM" ? SIGTERM : SIGHUP);
    // Well before anything would have to kill it.
    const auto status = g.window.waitExit(3s);
    ASSERT_TRUE(status) << "the window program still runs";
    EXPECT_EQ(*status, (e2e::ExitStatus{true, 0, 0}));
    EXPECT_EQ(g.records(), records);
}

INSTANTIATE_TEST_SUITE_P(Ways, WindowClosed, testing::Values("close", "SIGTERM", "SIGHUP"),
                         [](const auto& info) {
                             const std::string way = info.param;
                             return way == "close" ? std::string("CloseButton") : way;
                         });

// A game won just before the window closes keeps its records: they are saved as
// the choice after the verdict would have saved them, before the programs end.
TEST(WindowEnds, ClosedDuringTheCelebrationAWonGamesRecordsAreSaved) {
    fixtures::Game layout;
    layout.start = fixtures::ONE_MOVE_FROM_SOLVED;
    Game g({}, layout);
    ASSERT_TRUE(g.menuShown()) << g.menuMismatches(g.window.last());
    g.window.command("text 2");
    const Board board{fixtures::ONE_MOVE_FROM_SOLVED, 24};
    ASSERT_TRUE(g.playing(board)) << g.playMismatches(g.window.last(), board, "   0");
    g.window.command("key - Left");
    // The celebration's colour pages take seconds; close while they show.
    ASSERT_TRUE(
        g.window.waitFor([&](const Picture& p) { return !g.playMismatches(p, board, "   0").empty(); }));
    g.window.command("close");
    const auto status = g.window.waitExit(3s);
    ASSERT_TRUE(status) << "the window program still runs";
    EXPECT_EQ(*status, (e2e::ExitStatus{true, 0, 0}));
    EXPECT_EQ(g.dir.read("bigmove.dat"), fixtures::movesRecord(1));
    EXPECT_TRUE(g.dir.read("bigclock.dat").starts_with("00:0")) << g.dir.read("bigclock.dat");
}

// Every signal from outside whose default action would end the window program
// asks it to end as closing the window does: during the celebration, the won
// game's records are saved first, and the window program ends with status 0.
class WindowSignalled : public testing::TestWithParam<int> {};

TEST_P(WindowSignalled, DuringTheCelebrationAWonGamesRecordsAreSaved) {
    fixtures::Game layout;
    layout.start = fixtures::ONE_MOVE_FROM_SOLVED;
    Game g({}, layout);
    ASSERT_TRUE(g.menuShown()) << g.menuMismatches(g.window.last());
    g.window.command("text 2");
    const Board board{fixtures::ONE_MOVE_FROM_SOLVED, 24};
    ASSERT_TRUE(g.playing(board)) << g.playMismatches(g.window.last(), board, "   0");
    g.window.command("key - Left");
    ASSERT_TRUE(
        g.window.waitFor([&](const Picture& p) { return !g.playMismatches(p, board, "   0").empty(); }));
    ASSERT_EQ(kill(g.window.pid(), GetParam()), 0);
    const auto status = g.window.waitExit(3s);
    ASSERT_TRUE(status) << "the window program still runs";
    EXPECT_EQ(*status, (e2e::ExitStatus{true, 0, 0})) << e2e::describe(*status);
    EXPECT_EQ(g.dir.read("bigmove.dat"), fixtures::movesRecord(1));
    EXPECT_TRUE(g.dir.read("bigclock.dat").starts_with("00:0")) << g.dir.read("bigclock.dat");
}

INSTANTIATE_TEST_SUITE_P(Signals, WindowSignalled,
                         testing::Values(SIGTERM, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU, SIGVTALRM, 32,
                                         33, SIGRTMIN + 3, SIGRTMAX),
                         [](const auto& info) {
                             const int sig = info.param;
                             if (sig >= SIGRTMIN) return "RealTime" + std::to_string(sig);
                             if (sig == 32 || sig == 33) return "Signal" + std::to_string(sig);
                             return std::string(sigabbrev_np(sig));
                         });

TEST(WindowEnds, CtrlCEndsTheProgramsAsAnInterruptDoes) {
    Game g;
    ASSERT_TRUE(g.menuShown()) << g.menuMismatches(g.window.last());
    g.window.command("key ctrl C");
    const auto status = g.window.waitExit(3s);
    ASSERT_TRUE(status) << "the window program still runs";
    EXPECT_EQ(*status, (e2e::ExitStatus{true, 130, 0}));
}

// The shipped program has no control line: the variable that turns it on in the
// test build does nothing there, and nothing is written where it would tell.
TEST(WindowShipped, TakesNoCommandsFromTheTestHooksVariable) {
    e2e::ScratchDir dir;
    fixtures::layOut(dir);
    wt::WindowSession w({.workdir = dir.path(), .program = SHIPPED_WINDOW_PROGRAM});
    const std::string dumped = dir.file("dumped.bmp");
    w.command("watch");
    w.command("dump " + dumped);
    EXPECT_EQ(w.readLine(1500ms), std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(dumped));
    w.command("close");
    EXPECT_EQ(w.waitExit(500ms), std::nullopt) << "the shipped window obeyed the control line";
}

// Starting fails with a message that says why, and exits 1.
struct StartFault {
    const char* name;
    std::vector<std::pair<std::string, std::string>> env;  // "" unsets
    const char* font;                                      // TESSELMORAVINE_FONT, "" for the default
    std::vector<std::string> said;                         // in the message
};

class WindowStart : public testing::TestWithParam<StartFault> {};

TEST_P(WindowStart, FailsWithAClearMessage) {
    const StartFault& f = GetParam();
    e2e::ScratchDir dir;
    fixtures::layOut(dir);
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
    auto env = f.env;
    env.emplace_back("TESSELMORAVINE_FONT", fontPath);
    wt::WindowSession w({.workdir = dir.path(), .env = env});
    const auto status = w.waitExit();
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, (e2e::ExitStatus{true, 1, 0}));
    for (const std::string& s : f.said)
        EXPECT_NE(w.errors().find(s), std::string::npos) << s << " in: " << w.errors();
}

INSTANTIATE_TEST_SUITE_P(
    Faults, WindowStart,
    testing::Values(
        // No display (over SSH without X forwarding, say): SDL falls back on a
        // driver that shows nothing, which nobody asked for.
        StartFault{"NoDisplay",
                   {{"SDL_VIDEODRIVER", ""}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}},
                   "",
                   {"no display"}},
        StartFault{"NoFont",
                   {},
                   "/nonexistent/default8x16.psf.gz",
                   {"/nonexistent/default8x16.psf.gz", "No such file", "console-data"}},
        StartFault{"FontIsADirectory", {}, "/", {"is not a regular file", "console-data"}},
        StartFault{"FontIsDevZero", {}, "/dev/zero", {"is not a regular file", "console-data"}},
        StartFault{"FontLackingCodePageCharacters",
                   {},
                   "ascii",
                   {"lacks 159 of the 256", "☺", "▓", "console-data"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
