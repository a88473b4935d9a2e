// The window on a real X server (Xvfb), keys typed by xdotool as a player types
// them: the menu, 2, the playing screen, Esc, the menu again, 3, and the window
// closes. Each screen is saved as a PNG in the build directory (window-*.png) and
// compared, cell by cell, with the font's glyphs in the CGA colours.
//
// Skipped only where no Xvfb is installed; where it is, xdotool and ImageMagick
// must be too.
//
// Also the error box on a real display, on a server with X core fonts (SDL draws
// the box itself) and on one without (SDL hands it to zenity, here a stand-in that
// shows the text with xmessage).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "pixels/geometry.h"
#include "tests/support/fixtures.h"
#include "tests/support/windowsession.h"

namespace {

using namespace std::chrono_literals;
using fixtures::Board;

using wt::run;

struct XPlayer {
    std::string display;
    std::string windowId;

    std::string x(const std::string& command) const { return "DISPLAY=" + display + " " + command; }

    bool findWindow() {
        for (int attempt = 0; attempt < 100; ++attempt) {
            const auto [ok, out] = run(x("xdotool search --name '^TESSELMORAVINE$' 2>/dev/null"));
            if (ok && !out.empty()) {
                windowId = out.substr(0, out.find('\n'));
                return true;
            }
            std::this_thread::sleep_for(100ms);
        }
        return false;
    }
    bool windowExists() const {
        const auto [ok, out] = run(x("xdotool search --name '^TESSELMORAVINE$' 2>/dev/null"));
        return ok && !out.empty();
    }
    bool type(const std::string& key) const {
        return run(x("xdotool windowfocus --sync " + windowId + " key --delay 50 " + key)).first;
    }
    // A click of the first button on the middle of page cell row, col, through the
    // letterbox and the scaling of a window width x height.
    bool click(int width, int height, int row, int col) const {
        const px::Rect r = px::Scaler(width, height).windowRectOf(px::CellRect{row - 1, col - 1, row, col});
        return clickPixel(r.x + r.w / 2, r.y + r.h / 2);
    }
    bool clickPixel(int x0, int y0) const {
        return run(x("xdotool mousemove --window " + windowId + " " + std::to_string(x0) + " " +
                     std::to_string(y0) + " click 1"))
            .first;
    }
    bool resize(int width, int height) const {
        return run(x("xdotool windowsize --sync " + windowId + " " + std::to_string(width) + " " +
                     std::to_string(height)))
            .first;
    }
    // The window's pixels, saved as path.
    std::optional<wt::Picture> screenshot(const std::string& path) const {
        if (!run(x("import -window " + windowId + " '" + path + "'")).first) return std::nullopt;
        return wt::readImage(path);
    }
    // Screenshots until one shows what is wanted; the last one stays saved as path.
    bool waitFor(const std::string& path, const std::function<std::string(const wt::Picture&)>& mismatches,
                 std::string& last) {
        const auto deadline = e2e::Clock::now() + 15s;
        do {
            if (auto p = screenshot(path)) {
                last = mismatches(*p);
                if (last.empty()) return true;
            } else {
                last = "no screenshot";
            }
            std::this_thread::sleep_for(100ms);
        } while (e2e::Clock::now() < deadline);
        return false;
    }
};

// The window program on an X server of its own, in a fresh game directory, with
// xdotool to play it.
class WindowOnX : public testing::Test {
protected:
    void SetUp() override {
        if (!wt::onPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
        ASSERT_TRUE(wt::onPath("xdotool")) << "xdotool is needed with Xvfb";
        ASSERT_TRUE(wt::onPath("import") && wt::onPath("convert")) << "ImageMagick is needed with Xvfb";
        server = std::make_unique<wt::Xvfb>();
        ASSERT_FALSE(server->display().empty()) << "Xvfb did not start";
        fixtures::layOut(dir, layout);
        records = dir.read("bigmove.dat") + dir.read("bigclock.dat");
        window =
            std::make_unique<wt::WindowSession>(wt::Options{.workdir = dir.path(),
                                                            .env = {{"DISPLAY", server->display()},
                                                                    {"SDL_VIDEODRIVER", "x11"},
                                                                    {"TESSELMORAVINE_WINDOW_CONTROL", ""}}});
        player.display = server->display();
        ASSERT_TRUE(player.findWindow()) << "on " << server->display() << ": " << window->errors();
    }
    static std::string menuMismatches(const wt::Picture& p) {
        return wt::mismatches(p, fixtures::MENU_SCREEN, 25, {18, 13});
    }

    fixtures::Game layout;  // what SetUp lays out in the game directory
    std::unique_ptr<wt::Xvfb> server;
    e2e::ScratchDir dir;
    std::string records;  // the record files as laid out
    std::unique_ptr<wt::WindowSession> window;
    XPlayer player;
};

TEST_F(WindowOnX, MenuTwoPlayingEscMenuThreeAndTheWindowCloses) {
    const std::string shots = BUILD_DIR;
    const auto menu = menuMismatches;
    const auto playing = [](const wt::Picture& p) {
        return wt::mismatches(p, fixtures::playingScreen(Board{}, "   0"), 25);
    };
    std::string last;
    ASSERT_TRUE(player.waitFor(shots + "/window-1-menu.png", menu, last)) << last;
    // The window opened at 4:3 with whole multiples of the 400 lines on the 1280 x 1024 screen.
    const auto shot = wt::readImage(shots + "/window-1-menu.png");
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->width, 1067);
    EXPECT_EQ(shot->height, 800);

    ASSERT_TRUE(player.type("2"));
    ASSERT_TRUE(player.waitFor(shots + "/window-2-playing.png", playing, last)) << last;

    ASSERT_TRUE(player.type("Escape"));
    ASSERT_TRUE(player.waitFor(shots + "/window-3-menu-again.png", menu, last)) << last;

    ASSERT_TRUE(player.type("3"));
    const auto status = window->waitExit(15s);
    ASSERT_TRUE(status) << "the window program did not end";
    EXPECT_EQ(*status, (e2e::ExitStatus{true, 0, 0})) << window->errors();
    EXPECT_FALSE(player.windowExists());
    run(player.x("import -window root '" + shots + "/window-4-closed.png'"));
    EXPECT_EQ(dir.read("bigmove.dat") + dir.read("bigclock.dat"), records);
}

// --- the error box ----------------------------------------------------------------

// A top-level window on an X server, as xwininfo lists it.
struct XWindow {
    std::string id;
    int width = 0, height = 0;
};

// The top-level windows of display that bear name, by xwininfo's list of the root's
// children ("0x600002 "NAME": (...)  534x142+373+294  +373+294").
std::vector<XWindow> windowsNamed(const std::string& display, const std::string& name) {
    const auto [ok, out] = run("DISPLAY=" + display + " xwininfo -root -children 2>/dev/null");
    std::vector<XWindow> found;
    std::istringstream lines(out);
    const std::string quoted = "\"" + name + "\":";
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        XWindow w;
        std::string title, classes, size;
        if (!(words >> w.id >> title) || title != quoted || w.id.rfind("0x", 0) != 0) continue;
        // The class hint in parentheses may hold spaces: the size is the first word after it.
        const std::size_t close = line.find(')', line.find(quoted));
        if (close == std::string::npos) continue;
        std::istringstream rest(line.substr(close + 1));
        if (!(rest >> size) || std::sscanf(size.c_str(), "%dx%d", &w.width, &w.height) != 2) continue;
        found.push_back(w);
    }
    return found;
}

// The lines of text in a picture of a box: runs of pixel rows holding anything but
// its background (the colour most of it has), the button's row counted as one.
int rowsOfText(const wt::Picture& p) {
    std::map<std::uint32_t, int> counts;
    for (std::uint32_t px : p.pixels) ++counts[px];
    const std::uint32_t background = std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) {
                                         return a.second < b.second;
                                     })->first;
    int runs = 0;
    bool inRun = false;
    for (int y = 0; y < p.height; ++y) {
        bool marked = false;
        for (int x = 0; x < p.width && !marked; ++x) marked = p.at(x, y) != background;
        if (marked && !inRun) ++runs;
        inRun = marked;
    }
    return runs;
}

// A stand-in zenity, for a machine without X core fonts, where SDL hands its box
// to zenity: it notes its arguments (one a line, then its pid) and shows the text
// in a window of the title asked for, as zenity does, until it is ended.
constexpr const char* FAKE_ZENITY = R"(#!/bin/sh
for a in "$@"; do printf '%s\n' "$a"; done > "$ZENITY_LOG.tmp"
echo $$ > "$ZENITY_LOG.pid"
mv "$ZENITY_LOG.tmp" "$ZENITY_LOG"
title= text=
while [ $# -gt 0 ]; do
  case "$1" in
    --title) title=$2; shift ;;
    --text) text=$2; shift ;;
  esac
  shift
done
exec xmessage -title "$title" "$text"
)";

struct BoxCase {
    const char* name;
    int signal;                         // what ends the window program
    std::vector<std::string> fontPath;  // Xvfb's font path: none given, the server's own
};

void PrintTo(const BoxCase& c, std::ostream* os) {
    *os << c.name;
}

const BoxCase BOX_CASES[] = {
    // Where X core fonts (xfonts-base) are installed, SDL draws its own box with them.
    {"ServerFontsSigterm", SIGTERM, {}},
    {"ServerFontsSigkill", SIGKILL, {}},
    // Without them (the server's built-in cursor font and "fixed" only), SDL runs zenity.
    {"NoCoreFontsSigterm", SIGTERM, {"-fp", "built-ins"}},
    {"NoCoreFontsSigkill", SIGKILL, {"-fp", "built-ins"}},
};

class WindowErrorBox : public testing::TestWithParam<BoxCase> {};

// What the player meets when the window cannot open: a box on the X server with
// the message in lines that fit the screen, gone with the window program however
// that ends.
TEST_P(WindowErrorBox, IsNarrowerThanTheScreenAndGoesWhenTheWindowProgramIsEnded) {
    const BoxCase& c = GetParam();
    if (!wt::onPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_TRUE(wt::onPath("xwininfo") && wt::onPath("xmessage")) << "x11-utils is needed with Xvfb";
    ASSERT_TRUE(wt::onPath("import")) << "ImageMagick is needed with Xvfb";
    wt::Xvfb server(c.fontPath);
    ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
    e2e::ScratchDir dir;
    fixtures::layOut(dir);
    std::filesystem::create_directories(dir.file("bin"));
    dir.write("bin/zenity", FAKE_ZENITY);
    ASSERT_EQ(chmod(dir.file("bin/zenity").c_str(), 0755), 0);
    const std::string log = dir.file("zenity.log");
    // The font cannot be read: the window program shows why and waits for the player.
    wt::WindowSession window({.workdir = dir.path(),
                              .env = {{"DISPLAY", server.display()},
                                      {"SDL_VIDEODRIVER", "x11"},
                                      {"TESSELMORAVINE_FONT", dir.file("no-such-font.psf.gz")},
                                      {"ZENITY_LOG", log},
                                      {"PATH", dir.file("bin") + ":" + std::getenv("PATH")}}});
    std::vector<XWindow> boxes;
    const auto deadline = e2e::Clock::now() + 10s;
    while ((boxes = windowsNamed(server.display(), "TESSELMORAVINE")).empty() && e2e::Clock::now() < deadline)
        std::this_thread::sleep_for(50ms);
    ASSERT_EQ(boxes.size(), 1u) << "no box on the X server: " << window.errors();
    const XWindow box = boxes[0];
    EXPECT_LT(box.width, 1280);
    EXPECT_LT(box.height, 1024);
    EXPECT_NE(window.errors().find("no-such-font.psf.gz"), std::string::npos) << window.errors();

    pid_t helper = 0;
    if (std::filesystem::exists(log)) {
        // Shown by zenity: the message as it was given, every line short enough for
        // the screen.
        helper = std::stoi(dir.read("zenity.log.pid"));
        std::istringstream args(dir.read("zenity.log"));
        std::string text;
        for (std::string a; std::getline(args, a);)
            if (a == "--text") std::getline(args, text, '\0');
        EXPECT_NE(text.find("no-such-font.psf.gz"), std::string::npos) << text;
        EXPECT_NE(text.find('\n'), std::string::npos) << "one long line: " << text;
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
    } else {
        // Drawn by SDL: the message in several lines of text above the button.
        const std::string shot = dir.file("box.png");
        ASSERT_TRUE(
            run("DISPLAY=" + server.display() + " import -window " + box.id + " '" + shot + "'").first);
        const auto picture = wt::readImage(shot);
        ASSERT_TRUE(picture);
        EXPECT_GE(rowsOfText(*picture), 3) << "the message in one line, or none: see " << shot;
    }
    EXPECT_FALSE(window.waitExit(300ms)) << "the box did not wait for the player";

    kill(window.pid(), c.signal);
    const auto status = window.waitExit(3s);
    ASSERT_TRUE(status) << "the window program did not end while its box was up";
    if (c.signal == SIGTERM) {
        EXPECT_EQ(*status, (e2e::ExitStatus{true, 1, 0}));
    }
    if (helper != 0) {
        EXPECT_TRUE(wt::waitGone(helper, 3s)) << "zenity " << helper << " outlived the window program";
    }
    const auto goneBy = e2e::Clock::now() + 3s;
    while (!windowsNamed(server.display(), "TESSELMORAVINE").empty() && e2e::Clock::now() < goneBy)
        std::this_thread::sleep_for(50ms);
    EXPECT_TRUE(windowsNamed(server.display(), "TESSELMORAVINE").empty())
        << "the box outlived the window program";
}

INSTANTIATE_TEST_SUITE_P(Signals, WindowErrorBox, testing::ValuesIn(BOX_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// The mouse on a real X server, clicked by xdotool as a player clicks: a menu line,
// squares beside the hole at the size the window opens at and again in a wide
// window with bars beside the picture, a bar (nothing), the "Esc = MENU" legend and
// "3..QUIT", which closes the window.
TEST_F(WindowOnX, ClicksChooseSlideAndLeaveAtTwoWindowSizes) {
    const std::string shot = std::string(BUILD_DIR) + "/window-clicks.png";
    const auto menu = menuMismatches;
    Board board;
    std::string count = "   0";
    const auto playing = [&](const wt::Picture& p) {
        return wt::mismatches(p, fixtures::playingScreen(board, count), 25);
    };
    std::string last;
    ASSERT_TRUE(player.waitFor(shot, menu, last)) << last;
    const auto opened = wt::readImage(shot);
    ASSERT_TRUE(opened);
    int width = opened->width, height = opened->height;

    ASSERT_TRUE(player.click(width, height, 12, 20));  // "2..LARGE PUZZLE"
    ASSERT_TRUE(player.waitFor(shot, playing, last)) << last;
    const int above = board.hole - 5;
    ASSERT_TRUE(player.click(width, height, fixtures::cellRow(above), fixtures::cellCol(above)));
    board.slide("down");
    count = "   1";
    ASSERT_TRUE(player.waitFor(shot, playing, last)) << last;

    // Wide: bars left and right of the picture.
    width = 1100;  // the window stays where it opened, so it must still fit the screen
    height = 500;
    ASSERT_TRUE(player.resize(width, height));
    const auto resizedAndPlaying = [&](const wt::Picture& p) {
        if (p.width != width || p.height != height)
            return "the window is " + std::to_string(p.width) + " x " + std::to_string(p.height);
        return playing(p);
    };
    ASSERT_TRUE(player.waitFor(shot, resizedAndPlaying, last)) << last;
    ASSERT_TRUE(player.clickPixel(5, height / 2));  // on the left bar: nothing
    const int right = board.hole + 1;
    ASSERT_TRUE(player.click(width, height, fixtures::cellRow(right), fixtures::cellCol(right)));
    board.slide("left");
    count = "   2";
    ASSERT_TRUE(player.waitFor(shot, playing, last)) << last;

    ASSERT_TRUE(player.click(width, height, 23, 33));  // "Esc = MENU"
    ASSERT_TRUE(player.waitFor(shot, menu, last)) << last;
    ASSERT_TRUE(player.click(width, height, 14, 15));  // "3..QUIT"
    const auto status = window->waitExit(15s);
    ASSERT_TRUE(status) << "the window program did not end";
    EXPECT_EQ(*status, (e2e::ExitStatus{true, 0, 0})) << window->errors();
    EXPECT_EQ(dir.read("bigmove.dat") + dir.read("bigclock.dat"), records) << "no game was won";
}

// The desktop goes (the X server ends) while a won game is celebrated: the
// programs end as at a hang-up, and the records the game set are saved first.
class WonGameOnX : public WindowOnX {
protected:
    WonGameOnX() { layout.start = fixtures::ONE_MOVE_FROM_SOLVED; }
};

TEST_F(WonGameOnX, TheXServerEndingDuringTheCelebrationKeepsTheRecords) {
    const std::string shot = std::string(BUILD_DIR) + "/window-x-lost.png";
    const Board board{fixtures::ONE_MOVE_FROM_SOLVED, 24};
    const auto playing = [&](const wt::Picture& p) {
        return wt::mismatches(p, fixtures::playingScreen(board, "   0"), 25);
    };
    std::string last;
    ASSERT_TRUE(player.waitFor(shot, menuMismatches, last)) << last;
    ASSERT_TRUE(player.type("2"));
    ASSERT_TRUE(player.waitFor(shot, playing, last)) << last;
    ASSERT_TRUE(player.type("Left"));
    // The celebration has begun once the playing screen is no longer what shows.
    const auto celebrating = [&](const wt::Picture& p) {
        return playing(p).empty() ? std::string("still the playing screen") : std::string();
    };
    ASSERT_TRUE(player.waitFor(shot, celebrating, last)) << last;
    server.reset();
    const auto status = window->waitExit(10s);
    ASSERT_TRUE(status) << "the window program still runs";
    EXPECT_EQ(*status, (e2e::ExitStatus{true, 0, 0})) << window->errors();
    EXPECT_EQ(dir.read("bigmove.dat"), fixtures::movesRecord(1)) << window->errors();
    EXPECT_TRUE(dir.read("bigclock.dat").starts_with("00:0")) << dir.read("bigclock.dat");
}

}  // namespace
