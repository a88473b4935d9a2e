// The window program under test: started in a game directory with a control line
// (a socket pair) through which the test types keys, closes the window and reads
// back the window's pixels; and the pixels compared, cell by cell, with the font's
// glyphs in the CGA colours.
//
//     e2e::ScratchDir dir;
//     fixtures::layOut(dir);
//     wt::WindowSession w({.workdir = dir.path()});
//     ASSERT_TRUE(w.waitFor([&](const wt::Picture& p) { return wt::mismatches(p, font, MENU) == ""; }));
//     w.command("text 2");
//
// The program runs under SDL's offscreen video driver unless options.env says
// otherwise, and silent (SDL_AUDIODRIVER=none, as in the terminal tests).
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "pixels/geometry.h"
#include "tests/support/fixtures.h"
#include "tests/support/ptyharness.h"
#include "window/fontfile.h"

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif

namespace wt {

using namespace std::chrono_literals;

// The window's pixels as 0xRRGGBB.
struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
    bool operator==(const Picture&) const = default;
};

// Reads a BMP file (as the window dumps it) or, through ImageMagick's convert,
// any image file.
std::optional<Picture> readBmp(const std::string& path);
std::optional<Picture> readImage(const std::string& path);

// The font the window shows.
const px::CodePageFont& font();

std::uint32_t cga(int color);

// Cells of the page whose pixels differ from the spans (every other cell a blank
// on black), one line per wrong cell; checked for rows 1..lastRow. Each glyph
// pixel is looked at in the middle of the window pixels that show it. The cursor
// cell, when given, may show its underline or not. Also checks that the bars
// around the picture are black.
struct CursorCell {
    int row = 0, col = 0;  // counted from 1; 0: none
};
std::string mismatches(const Picture& p, const std::vector<fixtures::Span>& spans, int lastRow = 25,
                       CursorCell cursor = {});

// Whether the cursor's underline (its last two scan lines, in one colour other
// than the cell's background) is showing in the cell (counted from 1).
bool underlineShown(const Picture& p, int row, int col, std::uint32_t background);
// The one colour the cell's last two scan lines show (counted from 1), if they show one.
std::optional<std::uint32_t> underlineColor(const Picture& p, int row, int col);

// The colour a glyph pixel (by default row 8, column 3) of a cell (counted from 1)
// shows in: a window pixel made of it alone (or of it and the glyph pixels below
// it, glyphHeight in all) where there is one, as there is where that many picture
// lines cover a whole window line; otherwise the window pixel under its middle.
std::uint32_t cellPixel(const Picture& p, int row, int col, int glyphX = 3, int glyphY = 8,
                        int glyphHeight = 1);
// The same with the window's geometry worked out once.
std::uint32_t cellPixel(const Picture& p, const px::Scaler& scaler, int row, int col, int glyphX, int glyphY,
                        int glyphHeight = 1);

struct Options {
    std::string workdir;
    std::vector<std::pair<std::string, std::string>> env;  // added or overriding
    std::string program = WINDOW_PROGRAM;
};

class WindowSession {
public:
    explicit WindowSession(Options options);
    ~WindowSession();  // kills the program and its children if they still run
    WindowSession(const WindowSession&) = delete;
    WindowSession& operator=(const WindowSession&) = delete;

    pid_t pid() const { return pid_; }
    // The programs' process (the window's child), once it runs; 0 if none.
    pid_t childPid() const;

    // One control command; the answer, for those that give one.
    void command(const std::string& line);
    std::optional<std::string> readLine(std::chrono::milliseconds timeout = e2e::DEFAULT_TIMEOUT);

    std::optional<Picture> picture();
    // Looks at the window's pixels until the condition holds or the time is up;
    // last() is the picture seen last.
    bool waitFor(const std::function<bool(const Picture&)>& condition,
                 std::chrono::milliseconds timeout = e2e::DEFAULT_TIMEOUT);
    const Picture& last() const { return last_; }

    std::optional<e2e::ExitStatus> waitExit(std::chrono::milliseconds timeout = e2e::DEFAULT_TIMEOUT);
    // What the program wrote on standard error.
    std::string errors() const;

private:
    pid_t pid_ = -1;
    int control_ = -1;
    std::string stderrPath_, dumpPath_;
    std::string in_;
    std::optional<e2e::ExitStatus> status_;
    Picture last_;
};

// A running child of pid (the first found), or 0.
pid_t childOf(pid_t pid);

// Whether a process is gone (or a zombie nobody collects).
bool processGone(pid_t pid);
// Waits until it is; false when it still runs after the timeout.
bool waitGone(pid_t pid, std::chrono::milliseconds timeout = e2e::DEFAULT_TIMEOUT);

// Whether a program is on the PATH.
bool onPath(const std::string& program);
// A shell command's standard output, and whether it succeeded (xdotool, import).
std::pair<bool, std::string> run(const std::string& command);

// An X server of our own (Xvfb, 1280 x 1024) on a display number it chooses itself,
// started with extraArgs besides (such as a font path).
class Xvfb {
public:
    explicit Xvfb(const std::vector<std::string>& extraArgs = {});
    ~Xvfb();
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;
    // ":N", empty when it did not start.
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

}  // namespace wt
