// Where a click on a board counts, in the window on a real X server (Xvfb),
// clicked by xdotool: a square's pitch is its cells and half the frame around
// them, so clicks on the frame beside a square and near its pitch's corners slide
// that square's line on both boards, and a click just beyond the pitch (on the
// outer half of the frame round the board, or a tenth of a cell into the pitch of
// a square off the hole's lines) is refused. A refused click changes nothing: the
// board after the clicks that follow it is exactly what those clicks make (each
// refused click would slide another line than the next click does).
//
// Skipped only where no Xvfb is installed; where it is, xdotool and ImageMagick
// must be too.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "pixels/geometry.h"
#include "tests/e2e/smallgame.h"
#include "tests/support/fixtures.h"
#include "tests/support/windowsession.h"

namespace {

using namespace std::chrono_literals;

using wt::run;

// A point of the page in cells from its top left corner: column c spans c - 1 to
// c across, row r spans r - 1 to r down.
struct PagePoint {
    double across, down;
};

// One click of a game and what it should do: the arrows (repeated) that slide the
// same squares, none when it is refused.
struct Click {
    const char* what;
    PagePoint at;
    std::string direction;  // "up", "down", "left", "right"; empty: refused
    int squares = 0;        // how many squares the line slides
};

// The window on its own X server, in a fresh game directory, played with xdotool.
class PitchOnX : public testing::Test {
protected:
    void SetUp() override {
        if (!wt::onPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
        ASSERT_TRUE(wt::onPath("xdotool")) << "xdotool is needed with Xvfb";
        ASSERT_TRUE(wt::onPath("import") && wt::onPath("convert")) << "ImageMagick is needed with Xvfb";
        server = std::make_unique<wt::Xvfb>();
        ASSERT_FALSE(server->display().empty()) << "Xvfb did not start";
    }

    void start() {
        window =
            std::make_unique<wt::WindowSession>(wt::Options{.workdir = dir.path(),
                                                            .env = {{"DISPLAY", server->display()},
                                                                    {"SDL_VIDEODRIVER", "x11"},
                                                                    {"TESSELMORAVINE_WINDOW_CONTROL", ""}}});
        for (int attempt = 0; attempt < 100 && windowId.empty(); ++attempt) {
            const auto [ok, out] = run(x("xdotool search --name '^TESSELMORAVINE$' 2>/dev/null"));
            if (ok && !out.empty())
                windowId = out.substr(0, out.find('\n'));
            else
                std::this_thread::sleep_for(100ms);
        }
        ASSERT_FALSE(windowId.empty()) << "no window on " << server->display() << ": " << window->errors();
    }

    std::string x(const std::string& command) const { return "DISPLAY=" + server->display() + " " + command; }

    // Screenshots until mismatches says nothing; the last one stays saved as shot.
    bool waitFor(const std::function<std::string(const wt::Picture&)>& mismatches, std::string& last) {
        const auto deadline = e2e::Clock::now() + 15s;
        do {
            if (run(x("import -window " + windowId + " '" + shot + "'")).first) {
                if (const auto p = wt::readImage(shot)) {
                    width = p->width;
                    height = p->height;
                    last = mismatches(*p);
                    if (last.empty()) return true;
                }
            } else {
                last = "no screenshot";
            }
            std::this_thread::sleep_for(100ms);
        } while (e2e::Clock::now() < deadline);
        return false;
    }

    // The window pixel that shows the point, through the letterbox and the scaling
    // of the window's size (the last screenshot's).
    bool click(PagePoint at) const {
        const px::Rect picture = px::Scaler(width, height).picture();
        const auto x0 = picture.x + static_cast<int>(std::floor(at.across * 16 * picture.w / 640));
        const auto y0 = picture.y + static_cast<int>(std::floor(at.down * 16 * picture.h / 400));
        return run(x("xdotool mousemove --window " + windowId + " " + std::to_string(x0) + " " +
                     std::to_string(y0) + " click 1"))
            .first;
    }

    // From the menu (menuKey picks the puzzle), every click of the table on the
    // window, each slide also made on the test's own board: the screen must show
    // that board and the count after every accepted click. A refused click is
    // checked by the next accepted one's board.
    template <typename Board, typename ScreenOf, std::size_t N>
    void playClicks(const char* menuKey, Board& board, ScreenOf screenOf, const Click (&clicks)[N]) {
        start();
        std::string last;
        ASSERT_TRUE(waitFor(
            [](const wt::Picture& p) {
                return wt::mismatches(p, fixtures::MENU_SCREEN, 25, {18, 13});
            },
            last))
            << last;
        ASSERT_TRUE(run(x("xdotool windowfocus --sync " + windowId + " key " + menuKey)).first);
        int count = 0;
        const auto shows = [&](const wt::Picture& p) {
            char text[8];
            std::snprintf(text, sizeof text, "%4d", count);
            return wt::mismatches(p, screenOf(board, text), 25);
        };
        ASSERT_TRUE(waitFor(shows, last)) << last;
        for (const Click& c : clicks) {
            ASSERT_TRUE(click(c.at)) << c.what;
            for (int n = 0; n < c.squares; ++n) ASSERT_TRUE(board.slide(c.direction)) << c.what;
            count += c.squares;
            if (c.squares) {
                ASSERT_TRUE(waitFor(shows, last)) << c.what << ":\n" << last;
            }
        }
    }

    std::unique_ptr<wt::Xvfb> server;
    e2e::ScratchDir dir;
    std::unique_ptr<wt::WindowSession> window;
    std::string windowId;
    std::string shot = std::string(BUILD_DIR) + "/window-pitch-" +
                       testing::UnitTest::GetInstance()->current_test_info()->name() + ".png";
    int width = 0, height = 0;  // the window's, as last seen
};

// The large board: squares one cell, two cells apart from row 7, column 17, the
// frame one cell between them and round them. Square (i, j) from 0: its pitch
// runs from column 15.5 + 2j to 17.5 + 2j and from row 5.5 + 2i to 7.5 + 2i. The
// start has the hole in the middle, cell 13.
const Click LARGE_CLICKS[] = {
    {"the outer half of the frame left of square 11", {15.35, 10.5}, "", 0},
    {"a tenth beyond square 12's pitch, above (square 7, off the hole's lines)", {18.5, 9.4}, "", 0},
    {"the frame's crossing above and left of square 8", {19.6, 7.6}, "down", 1},
    {"the outer half of the frame right of square 10", {25.65, 8.5}, "", 0},
    {"the frame's corner above and left of square 6", {15.6, 7.6}, "right", 2},
    {"the dark grey wall left of the frame", {14.5, 12.5}, "", 0},
    {"the outer half of the frame below square 21", {15.9, 15.65}, "", 0},
    {"the frame above and right of square 1", {17.4, 5.6}, "down", 1},
    {"the frame above and right of square 5", {25.4, 5.6}, "left", 4},
    {"the frame below and right of square 25", {25.4, 15.4}, "up", 4},
};

TEST_F(PitchOnX, LargeBoardClicksOnTheFrameCountForTheNearestSquare) {
    fixtures::layOut(dir);
    fixtures::Board board;
    playClicks(
        "2", board,
        [](const fixtures::Board& b, const char* count) { return fixtures::playingScreen(b, count); },
        LARGE_CLICKS);
}

// The small board: squares of 3 x 3 cells side by side from row 7, column 17, no
// frame between them, the frame one cell round them. Square (i, j) from 0: its
// pitch runs from column 16 + 3j to 19 + 3j and from row 6 + 3i to 9 + 3i, and
// half a cell further at the board's edges. The start has the hole in cell 5.
const Click SMALL_CLICKS[] = {
    {"the outer half of the frame left of square 4", {15.35, 10.5}, "", 0},
    {"the frame above square 2, near its pitch's top left corner", {19.2, 5.6}, "down", 1},
    {"the outer half of the frame right of square 3", {25.65, 7.5}, "", 0},
    {"the frame above and left of square 1", {15.6, 5.6}, "right", 1},
    {"the outer half of the frame below square 7", {17.0, 15.65}, "", 0},
    {"the frame above and right of square 3", {25.4, 5.6}, "left", 2},
    {"the outer half of the frame right of square 9", {25.65, 15.0}, "", 0},
    {"the frame below and right of square 9", {25.4, 15.4}, "up", 2},
};

TEST_F(PitchOnX, SmallBoardClicksOnTheFrameCountForTheNearestSquare) {
    fixtures::layOutSmall(dir);
    fixtures::SmallBoard board;
    playClicks(
        "1", board,
        [](const fixtures::SmallBoard& b, const char* count) { return smallgame::playingScreen(b, count); },
        SMALL_CLICKS);
}

}  // namespace
