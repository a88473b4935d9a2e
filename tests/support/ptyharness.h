// The end-to-end harness: runs a real program in a pseudo-terminal and reads its
// screen back through a terminal emulator (libvterm), the way a player's terminal
// would show it.
//
// Typical use:
//
//     e2e::ScratchDir dir;                                // a fresh game directory
//     dir.link("vorlith", VORLITH);                       // the program as ./vorlith
//     e2e::Session s({.argv = {"./vorlith"}, .workdir = dir.path()});
//     ASSERT_TRUE(s.waitForPageText(12, 14, "Please Wait!")) << s.dump();
//     s.send(e2e::keys::UP);
//     ASSERT_TRUE(s.waitFor([&] { return s.pageText(3, 30, 4) == "   1"; })) << s.dump();
//     EXPECT_EQ(s.pageFg(7, 17), 4);                      // CGA colour 0-15
//     s.send(e2e::keys::ESC);
//     auto status = s.waitExit();
//
// Coordinates: everything is counted from 1. "Terminal" accessors (text, fg, bg,
// cursorRow/Col) take terminal rows and columns. "Page" accessors take the 40 x 25
// page's rows and columns and know the layout the programs use: page row r is
// terminal row r; with 80 or more terminal columns page column c is terminal
// column 2c-1 (each cell is two columns wide, the glyph in the first), with 40-79
// columns it is column c. Nothing is centred, unless Options::centred says the
// page is looked for where the programs draw it in a terminal larger than the page
// (80 x 25, or 40 x 25 below 80 columns): in the middle, the spare rows and columns
// split evenly with the odd one below and to the right.
//
// Colours: the emulator's 16 basic colours are the CGA colours and bold brightens
// them (see vtscreen.h), so fgCga/bgCga/pageFg/pageBg give the CGA colour a cell
// shows in every colour mode: exact RGB (COLORTERM=truecolor), the 256-colour
// palette (TERM=xterm-256color, the default) or the 8/16 ANSI colours (TERM=xterm).
//
// Waiting: never sleep for a fixed time. Every waitFor* polls its condition each
// time output arrives and gives up after the timeout (10 s by default, generous on
// a busy 2-core CI machine); it returns false at once when the program has closed
// the terminal and the condition is still false. Put s.dump() in the assertion
// message to see the screen on failure.
//
// Keys: send() writes bytes as typed; keys:: holds what xterm sends. Keys typed
// before the program has set up its terminal are kept by the tty and arrive in
// order (avoid Backspace and Ctrl keys there: the tty is still in its line mode).
//
// Environment: the child gets this process's environment without COLORTERM, TERM,
// LINES, COLUMNS and the programs' hand-over variables (pending keys, tty modes), then TERM=options.term and
// options.env. Audio follows SDL's variables; the default Options set
// SDL_AUDIODRIVER=none, a driver SDL does not have, so the program runs as on a
// machine without a sound device: silent tones with the same timing, and beeps as
// the terminal's bell (counted by bells()). No test makes a sound or depends on a
// sound device. Set audioDriver to "disk" (with SDL_DISKAUDIOFILE) to record the
// sound, to "dummy" for a device that plays nothing, or to "" to leave it alone.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/scratchdir.h"
#include "tests/support/vtscreen.h"

// Options are meant to be written with designated initializers, naming only what
// differs from the defaults; GCC 12 warns about every member left out even though
// all have defaults, so that warning is off in files that use the harness.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif

namespace e2e {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
inline constexpr std::chrono::milliseconds DEFAULT_TIMEOUT = 10s;

// The bytes xterm sends for keys (normal cursor mode; the programs understand the
// application-mode forms too).
namespace keys {
inline const std::string UP = "\x1b[A", DOWN = "\x1b[B", RIGHT = "\x1b[C", LEFT = "\x1b[D";
inline const std::string APP_UP = "\x1bOA", APP_DOWN = "\x1bOB", APP_RIGHT = "\x1bOC", APP_LEFT = "\x1bOD";
inline const std::string HOME = "\x1b[H", END = "\x1b[F", PGUP = "\x1b[5~", PGDN = "\x1b[6~";
inline const std::string INS = "\x1b[2~", DEL = "\x1b[3~";
inline const std::string ESC = "\x1b", RETURN = "\r", TAB = "\t", BACKSPACE = "\x7f";
inline const std::string KEYPAD_ENTER = "\x1bOM";
// F1-F4 ESC O P..S, F5 ESC [15~, F6-F10 ESC [17~..21~, F11 ESC [23~, F12 ESC [24~.
std::string F(int n);
// A keypad digit in application mode: ESC O p (0) .. ESC O y (9).
std::string keypad(int digit);
// Alt with a key, as xterm sends it with metaSendsEscape: ESC and the key.
std::string alt(char c);
}  // namespace keys

struct Options {
    std::vector<std::string> argv;  // argv[0] is the program's path (relative to workdir)
    std::vector<std::pair<std::string, std::string>> env;  // added or overriding
    std::vector<std::string> unsetEnv;                     // removed as well
    std::string workdir;                                   // empty: the current directory
    std::optional<termios> modes;  // the terminal's modes at the start; none: the kernel's defaults
    int rows = 25, cols = 80;
    std::string term = "xterm-256color";
    std::string audioDriver = "none";  // SDL_AUDIODRIVER; empty leaves it alone
    bool centred = false;              // the page accessors look for the page centred
};

struct ExitStatus {
    bool exited = false;  // ended with exit(): code is valid
    int code = -1;
    int signal = 0;  // killed by this signal
    bool operator==(const ExitStatus&) const = default;
};
std::string describe(const ExitStatus& status);

// Bytes the program wrote, with the time they were read from the terminal.
struct OutputChunk {
    Clock::time_point at;
    std::string bytes;
};

class Session {
public:
    explicit Session(Options options);
    ~Session();  // kills the program if it still runs
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    pid_t pid() const { return pid_; }

    // Input. send returns when the bytes are written, with the time it wrote them.
    Clock::time_point send(std::string_view bytes);

    // Waiting for what the screen shows.
    bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout = DEFAULT_TIMEOUT);
    bool waitForText(int row, int col, std::string_view utf8,
                     std::chrono::milliseconds timeout = DEFAULT_TIMEOUT);
    bool waitForPageText(int row, int col, std::string_view utf8,
                         std::chrono::milliseconds timeout = DEFAULT_TIMEOUT);
    // Text anywhere on the terminal (as written there: in double width the page's
    // letters stand two columns apart), or anywhere on the page.
    bool waitForScreenText(std::string_view utf8, std::chrono::milliseconds timeout = DEFAULT_TIMEOUT);
    bool waitForPageContains(std::string_view utf8, std::chrono::milliseconds timeout = DEFAULT_TIMEOUT);

    // The terminal screen.
    int rows() const;
    int cols() const;
    std::string text(int row, int col) const;  // one cell, UTF-8
    std::string rowText(int row, int col = 1, int count = -1) const;
    bool screenContains(std::string_view utf8) const;
    Rgb fg(int row, int col) const;
    Rgb bg(int row, int col) const;
    int fgCga(int row, int col) const;
    int bgCga(int row, int col) const;
    int cursorRow() const;
    int cursorCol() const;
    bool cursorVisible() const;
    bool altScreen() const;
    int bells() const;
    // The terminal's mouse reporting, as the program has set it (see VtScreen).
    bool mouseReporting() const;
    std::string click(int row, int col);
    // Clicks page cell row, col where this terminal shows it: on the cell's first
    // column, or its second in double width. False when the terminal reports no mouse.
    bool clickPage(int row, int col, bool secondColumn = false);
    std::string dump() const;

    // The page (40 x 25) as the programs lay it out on this terminal.
    int pageColumn(int col) const;         // terminal column of page column col
    int pageRowOnTerminal(int row) const;  // terminal row of page row row
    // Terminal rows above and columns left of the page (0 unless Options::centred).
    int pageTop() const;
    int pageLeft() const;
    // count page cells from (row, col), the glyph of each (its first column).
    std::string pageText(int row, int col, int count = 1) const;
    std::string pageRow(int row) const { return pageText(row, 1, 40); }
    bool pageContains(std::string_view utf8) const;
    int pageFg(int row, int col) const;
    int pageBg(int row, int col) const;
    // The page column under the cursor (0 if the cursor is not on a cell's first column).
    int pageCursorCol() const;
    // The page row under the cursor (0 if the cursor is above the page).
    int pageCursorRow() const;

    // Everything the program wrote so far.
    std::vector<OutputChunk> output() const;
    std::size_t outputBytes() const;

    // The program.
    bool running();
    std::optional<ExitStatus> waitExit(std::chrono::milliseconds timeout = DEFAULT_TIMEOUT);
    // A new size (TIOCSWINSZ: the kernel sends SIGWINCH to the program).
    void resize(int rows, int cols);
    // Closes the terminal as a closed window does (the program gets a hang-up).
    void closeMaster();
    // The terminal's modes as they stand (also after the program has ended).
    termios ttyModes() const;

private:
    void readLoop();
    void stopReader();

    pid_t pid_ = -1;
    bool centred_ = false;
    int master_ = -1;
    int stopPipe_[2] = {-1, -1};
    std::optional<ExitStatus> status_;
    mutable std::recursive_mutex mu_;
    std::condition_variable_any changed_;
    VtScreen screen_;
    std::vector<OutputChunk> output_;
    std::size_t outputBytes_ = 0;
    bool readerDone_ = false;
    std::thread reader_;
};

// The scratch directory the end-to-end tests lay out game directories in.
using support::ScratchDir;

}  // namespace e2e
