// The window program measured: start to the complete menu, key and press to pixels, idle
// CPU and resident memory, under SDL's offscreen driver and, where Xvfb is
// installed, on a real X server. Frames are timed by the window's control line
// ("frame N" after each frame shown); the pixels of each are checked against the
// screen they should show before a time counts.
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bench/procstat.h"
#include "bench/report.h"
#include "bench/stats.h"
#include "pixels/geometry.h"
#include "tests/support/fixtures.h"
#include "tests/support/windowsession.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using fixtures::Board;

constexpr int STARTS = 10;
// Used for the keys and again for the presses. It is even, so the down and up moves cancel out; an
// odd count would start the presses with the hole one row higher.
constexpr int MOVES = 60;
constexpr auto MOVE_PACE = 150ms;  // after the move's tone (110 ms)
constexpr auto IDLE_SPAN = 10s;

double ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

std::string menuMismatches(const wt::Picture& p) {
    return wt::mismatches(p, fixtures::MENU_SCREEN, 25, {18, 13});
}

// The window with its frames watched.
class Watched {
public:
    Watched(const e2e::ScratchDir& dir, const std::vector<std::pair<std::string, std::string>>& env)
        : started_(Clock::now()), window_({.workdir = dir.path(), .env = env}) {
        window_.command("watch");
    }
    wt::WindowSession& window() { return window_; }
    Clock::time_point started() const { return started_; }

    // Waits, frame by frame, until the window shows what mismatches finds nothing
    // wrong with; returns
    // when the last frame before that picture was shown.
    Clock::time_point until(const std::function<std::string(const wt::Picture&)>& mismatches,
                            Clock::duration timeout = 10s) {
        const auto deadline = Clock::now() + timeout;
        // Set when a frame line arrives while a picture is being taken. That frame's line is then
        // already used up, and waiting for another could run into the deadline on a screen that
        // has stopped changing.
        bool framesSinceDump = false;
        while (Clock::now() < deadline) {
            // A frame that came while the last picture was taken needs a new
            // picture; otherwise wait for the next frame.
            if (!framesSinceDump && !nextFrame(deadline)) break;
            framesSinceDump = false;
            const std::string path = "/tmp/windowbench-" + std::to_string(getpid()) + ".bmp";
            window_.command("dump " + path);
            for (;;) {
                const auto line = window_.readLine(5s);
                // This limit is apart from the deadline: five seconds without any line while the
                // picture is due count as a dead window.
                if (!line) throw std::runtime_error("the window stopped answering");
                // Frame lines can come ahead of the answer to the dump. Their time is taken as
                // they are read, so the time returned leaves out the writing, reading and checking
                // of the picture.
                if (line->starts_with("frame ")) {
                    lastFrame_ = Clock::now();
                    framesSinceDump = true;
                } else if (line->starts_with("dumped")) {
                    break;
                } else {
                    throw std::runtime_error(*line);
                }
            }
            const auto p = wt::readBmp(path);
            std::remove(path.c_str());
            if (!p) continue;
            // Kept even when the picture does not match, since the mouse presses are aimed with
            // the size seen last.
            width_ = p->width;
            height_ = p->height;
            // Kept so that the error after a timeout can say what was still wrong in the last
            // picture checked.
            last_ = mismatches(*p);
            if (last_.empty()) return lastFrame_;
        }
        throw std::runtime_error("the window never showed the screen wanted:\n" + last_);
    }
    // The size of the window in the picture seen last.
    int width() const { return width_; }
    int height() const { return height_; }
    // Throws away frame lines that came so far.
    void drain() {
        // A zero timeout ends the loop as soon as no line is waiting. Without this, a frame left
        // from before a move, such as a tick of the clock, would set off the first picture too
        // early.
        while (window_.readLine(0ms)) {
        }
    }

private:
    // Returns true for any line, so the caller takes a picture even after one that is not a frame,
    // but only a frame moves lastFrame_. False means that no line came in the time left.
    bool nextFrame(Clock::time_point deadline) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        // The time left can round down to 0 ms or turn negative after the caller's check, hence
        // the floor of 1 ms.
        const auto line = window_.readLine(std::max(left, 1ms));
        if (!line) return false;
        if (line->starts_with("frame ")) lastFrame_ = Clock::now();
        return true;
    }

    // Declared before window_ and so initialised before it: the start time is taken before the
    // window session is constructed, and its launch counts in the figure.
    Clock::time_point started_;
    wt::WindowSession window_;
    Clock::time_point lastFrame_{};
    std::string last_;
    int width_ = 0, height_ = 0;
};

double statusKb(pid_t pid, const std::string& field) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.starts_with(field + ":")) return std::stod(line.substr(field.size() + 1));
    // A missing field or an unreadable file gives NaN, which the report prints as "-".
    return NAN;
}

// The results under one video driver. Empty lists turn into NaN in the statistics, just like the
// single values that were never set.
struct Figures {
    std::vector<double> startMs, keyMs, pressMs, quitMs, closeMs;
    double idleMenu = NAN, idlePlaying = NAN, rssMb = NAN, peakMb = NAN;
};

double idleShare(pid_t pid) {
    const double before = bench::scheduledSeconds(pid);
    const auto t0 = Clock::now();
    std::this_thread::sleep_for(IDLE_SPAN);
    const double after = bench::scheduledSeconds(pid);
    if (before < 0 || after < 0) return NAN;
    // Divides by the time that really passed, since a sleep may overrun: 0.02 s of run time over
    // 10 s is 0.2 %. A negative reading before or after gives NaN instead.
    return (after - before) / std::chrono::duration<double>(Clock::now() - t0).count() * 100;
}

// From a key or a close to the window program's end (the window is gone then).
double msToEnd(Watched& w, const std::string& command) {
    const auto sent = Clock::now();
    w.window().command(command);
    if (!w.window().waitExit(10s)) throw std::runtime_error("the window did not end after " + command);
    return ms(Clock::now() - sent);
}

// Two rounds of fresh starts come first, one ended from the menu and one closed while playing. A
// last window then serves the idle, key, press and memory figures in turn; its board and move
// count carry over from the keys to the presses, so those loops cannot be swapped or run alone.
Figures measure(const std::vector<std::pair<std::string, std::string>>& env) {
    Figures f;
    for (int i = 0; i < STARTS; ++i) {
        e2e::ScratchDir dir;
        fixtures::layOut(dir);
        Watched w(dir, env);
        const auto shown = w.until(menuMismatches);
        f.startMs.push_back(ms(shown - w.started()));
        // Choice 3 ends the programs and the window with them; every other start
        // closes the window instead.
        f.quitMs.push_back(msToEnd(w, "text 3"));
    }
    for (int i = 0; i < STARTS; ++i) {
        e2e::ScratchDir dir;
        fixtures::layOut(dir);
        Watched w(dir, env);
        w.until(menuMismatches);
        w.window().command("text 2");
        w.until([&](const wt::Picture& p) {
            return wt::mismatches(p, fixtures::playingScreen(Board{}, "   0"));
        });
        f.closeMs.push_back(msToEnd(w, "close"));
    }

    e2e::ScratchDir dir;
    fixtures::layOut(dir);
    Watched w(dir, env);
    w.until(menuMismatches);
    std::this_thread::sleep_for(1s);
    f.idleMenu = idleShare(w.window().pid());

    w.window().command("text 2");
    Board board;
    w.until([&](const wt::Picture& p) { return wt::mismatches(p, fixtures::playingScreen(board, "   0")); });
    for (int i = 1; i <= MOVES; ++i) {
        std::this_thread::sleep_for(MOVE_PACE);
        const char* direction = i % 2 ? "down" : "up";
        // The expected board moves along with the game, before the key is sent, so that until()
        // compares each picture with the position after the move.
        board.slide(direction);
        char count[8];
        // Right-aligned in four places like the "   0" at the start: move 7 gives "   7".
        std::snprintf(count, sizeof count, "%4d", i);
        w.drain();
        const auto sent = Clock::now();
        w.window().command(std::string("key - ") + (i % 2 ? "Down" : "Up"));
        const auto shown = w.until(
            [&](const wt::Picture& p) { return wt::mismatches(p, fixtures::playingScreen(board, count)); });
        f.keyMs.push_back(ms(shown - sent));
    }
    // The same moves by mouse presses on the square above and then below the hole,
    // through the letterbox and the scaling.
    for (int i = 1; i <= MOVES; ++i) {
        std::this_thread::sleep_for(MOVE_PACE);
        const bool down = i % 2 != 0;
        // Squares are numbered five to a row, and this must be read before slide() moves the hole.
        // With the hole at 13, the first press goes to 8; the hole is then at 8 and the next press
        // goes to 13.
        const int square = down ? board.hole - 5 : board.hole + 5;
        board.slide(down ? "down" : "up");
        char count[8];
        // The game keeps counting after the key moves, so the first press must show 61.
        std::snprintf(count, sizeof count, "%4d", MOVES + i);
        const int row = fixtures::cellRow(square), col = fixtures::cellCol(square);
        // One page cell of the square is mapped to window pixels by the size of the last picture,
        // and the press goes to its middle: x = 100 and w = 16 give 108.
        const px::Rect r =
            px::Scaler(w.width(), w.height()).windowRectOf(px::CellRect{row - 1, col - 1, row, col});
        w.drain();
        const auto sent = Clock::now();
        w.window().command("press " + std::to_string(r.x + r.w / 2) + " " + std::to_string(r.y + r.h / 2));
        const auto shown = w.until(
            [&](const wt::Picture& p) { return wt::mismatches(p, fixtures::playingScreen(board, count)); });
        f.pressMs.push_back(ms(shown - sent));
    }
    std::this_thread::sleep_for(1s);
    f.idlePlaying = idleShare(w.window().pid());
    // Both memory values are read while the process still runs, as its /proc entry goes away with
    // it. They come in kB: 40960 becomes 40 MB.
    f.rssMb = statusKb(w.window().pid(), "VmRSS") / 1024;
    f.peakMb = statusKb(w.window().pid(), "VmHWM") / 1024;
    w.window().command("close");
    w.window().waitExit();
    return f;
}

void report(bench::Report& r, const std::string& where, const Figures& f) {
    const auto row = [&](const std::string& name, double v, const std::string& unit, int decimals,
                         std::optional<bench::Target> target = std::nullopt) {
        // There is no naive form of the window, so NaN leaves the naive and ratio columns at "-".
        r.figure("window, " + where + ": " + name, v, NAN, unit, decimals, target);
    };
    row("start to the complete menu, median", bench::median(f.startMs), "ms", 1, bench::Target{300, false});
    row("start to the complete menu, max", bench::maximum(f.startMs), "ms", 1);
    // The limit is a sixtieth of a second, about 16.67 ms: a median of 16.5 ms meets it, 17 ms
    // does not.
    row("key to pixels, median", bench::median(f.keyMs), "ms", 2, bench::Target{1000.0 / 60, false});
    row("key to pixels, 99th percentile", bench::percentile(f.keyMs, 0.99), "ms", 2);
    row("press to pixels, median", bench::median(f.pressMs), "ms", 2, bench::Target{1000.0 / 60, false});
    row("press to pixels, 99th percentile", bench::percentile(f.pressMs, 0.99), "ms", 2);
    row("idle CPU at the menu (cursor blinking)", f.idleMenu, "%", 3, bench::Target{0.5, false});
    row("idle CPU at the playing screen (clock)", f.idlePlaying, "%", 3, bench::Target{0.5, false});
    row("choice 3 in the menu to the window program's end, median", bench::median(f.quitMs), "ms", 1,
        bench::Target{300, false});
    row("choice 3 to the end, max", bench::maximum(f.quitMs), "ms", 1);
    row("window closed while playing to the program's end, median", bench::median(f.closeMs), "ms", 1,
        bench::Target{300, false});
    row("resident memory", f.rssMb, "MB", 1, bench::Target{40, false});
    row("resident memory, peak", f.peakMb, "MB", 1);
}

}  // namespace

int main() {
    std::printf(
        "\ntesselmoravine-window, the programs in its own process: %d starts, %d moves one every %lld ms, "
        "idle over %lld s (scheduler run time / wall, the window program alone)\n",
        STARTS, MOVES, static_cast<long long>(MOVE_PACE.count()), static_cast<long long>(IDLE_SPAN.count()));
    bench::Report r;
    r.header();
    bool ok = true;
    // Each driver has its own try block, so a failure under one still lets the other be measured.
    try {
        report(r, "offscreen", measure({{"SDL_VIDEODRIVER", "offscreen"}}));
    } catch (const std::exception& e) {
        std::printf("window, offscreen failed: %s\n", e.what());
        ok = false;
    }
    if (wt::onPath("Xvfb")) {
        try {
            // Lives until the end of the try block and so outlasts every window that measure()
            // opens on its display.
            wt::Xvfb server;
            if (server.display().empty()) throw std::runtime_error("Xvfb did not start");
            report(r, "Xvfb", measure({{"SDL_VIDEODRIVER", "x11"}, {"DISPLAY", server.display()}}));
        } catch (const std::exception& e) {
            std::printf("window, Xvfb failed: %s\n", e.what());
            ok = false;
        }
    } else {
        // A missing Xvfb is only noted: ok stays true and the exit code is not affected.
        r.note("no Xvfb: the window measured under the offscreen driver only");
    }
    std::printf("window benchmark: %s\n", !ok          ? "a measurement failed"
                                          : r.allMet() ? "every target met"
                                                       : "a target was NOT met");
    // Only a failed measurement makes the exit code 1; a missed target is told in the line above
    // and still returns 0.
    return ok ? 0 : 1;
}
