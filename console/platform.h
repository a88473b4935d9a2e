// The seams between the console services and the machine. The real set talks to
// a terminal, SDL audio, the wall clock and execv; tests supply a fake set with a
// virtual clock, scripted keys, a recorded tone timeline and a launcher that unwinds.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace con {

using Micros = std::int64_t;  // monotonic time in microseconds

inline constexpr int ROWS = 25;
inline constexpr int COLS = 40;
inline constexpr int PAGES = 8;
inline constexpr int BELL_HZ = 800;

// One character cell: a code page 437 character and its attribute byte
// (bits 0-3 foreground, 4-6 background, 7 blink). The pages only ever hold
// backgrounds 0-7; a frame's cell may have brightBackground, which adds 8 to its
// background, as the text mode's intense-background setting does (a square's
// symbol on a bright colour, aids.h).
struct Cell {
    std::uint8_t ch = 32;
    std::uint8_t attr = 7;
    bool brightBackground = false;
    // The background colour 0-15 the cell shows.
    int background() const { return ((attr >> 4) & 7) + (brightBackground ? 8 : 0); }
    bool operator==(const Cell&) const = default;
};

// What the display is asked to show: the visible page, its cursor and the blink phase.
struct Frame {
    std::array<Cell, ROWS * COLS> cells{};  // row-major, row 1 column 1 first
    int cursorRow = 1;                      // 1-25
    int cursorCol = 1;                      // 1-40
    bool cursorVisible = false;
    bool blinkOn = true;  // true: blinking cells show their foreground; false: only background
    const Cell& at(int row, int col) const { return cells[(row - 1) * COLS + (col - 1)]; }
    Cell& at(int row, int col) { return cells[(row - 1) * COLS + (col - 1)]; }
    bool operator==(const Frame&) const = default;
};

// A physical key: a character code, or (extended) a scan code such as 72 for up
// or 59-68 for F1-F10.
struct Key {
    bool extended = false;
    std::uint8_t code = 0;
    bool operator==(const Key&) const = default;
    static Key character(std::uint8_t c) { return {false, c}; }
    static Key scan(std::uint8_t s) { return {true, s}; }
};

inline constexpr std::uint8_t SCAN_UP = 72, SCAN_DOWN = 80, SCAN_LEFT = 75, SCAN_RIGHT = 77;
inline constexpr std::uint8_t SCAN_F1 = 59;  // F1-F10 are 59-68
inline constexpr std::uint8_t SCAN_HOME = 71, SCAN_END = 79, SCAN_PGUP = 73, SCAN_PGDN = 81;
inline constexpr std::uint8_t SCAN_INS = 82, SCAN_DEL = 83, SCAN_F11 = 133, SCAN_F12 = 134;
inline constexpr std::uint8_t SCAN_KEYPAD5 = 76, SCAN_BACKTAB = 15;

// A pointer press (a mouse button, a pen or a finger) on the page cell under the
// pointer, row 1-25 and column 1-40: the front end has already undone its own
// scaling, doubling, centring or letterbox. Where in the cell it fell is across
// and down, in CELL_PARTS parts of the cell from its left and top edge; a front
// end that knows only whole cells (a terminal) gives the middle. A swipe (a finger
// drawn across the screen) is the press where it began, with swipe holding the
// arrow of its direction (SCAN_UP, SCAN_DOWN, SCAN_LEFT or SCAN_RIGHT); a plain
// press has 0.
inline constexpr int CELL_PARTS = 256;
inline constexpr int CELL_MIDDLE = CELL_PARTS / 2;

struct Press {
    int row = 1;
    int col = 1;
    std::uint8_t swipe = 0;
    int across = CELL_MIDDLE;  // 0 to CELL_PARTS - 1
    int down = CELL_MIDDLE;
    bool isSwipe() const { return swipe != 0; }
    bool operator==(const Press&) const = default;
    static Press at(int row, int col) { return {row, col, 0}; }
    static Press within(int row, int col, int across, int down) { return {row, col, 0, across, down}; }
    static Press swipeFrom(int row, int col, std::uint8_t arrow) { return {row, col, arrow}; }
};

// What the keyboard delivers: a key or a pointer press, in the order they came;
// or word that the player turned away from the front end (a page gone out of
// sight), which a playing program takes as a time-out.
struct Input {
    enum class Kind : std::uint8_t { KEY, PRESS, LEFT };
    // Implicit, so a keyboard without a pointer returns its keys as they are.
    Input(Key k) : kind(Kind::KEY), key(k) {}
    Input(Press p) : kind(Kind::PRESS), press(p) {}
    static Input playerLeft() {
        Input input{Press{}};
        input.kind = Kind::LEFT;
        return input;
    }
    Kind kind;
    Key key{};      // when kind is KEY
    Press press{};  // when kind is PRESS
    bool isKey() const { return kind == Kind::KEY; }
    bool isPress() const { return kind == Kind::PRESS; }
    bool isPlayerLeft() const { return kind == Kind::LEFT; }
    bool operator==(const Input&) const = default;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual Micros now() = 0;                   // monotonic
    virtual double secondsSinceMidnight() = 0;  // local time of day, with fraction
};

class Keyboard {
public:
    virtual ~Keyboard() = default;
    // The next key or pointer press, waiting at most until the monotonic time
    // reaches deadline (a deadline in the past only looks). Must keep the display
    // alive meanwhile (the real terminal redraws on a resize while it waits).
    // A front end without a pointer only ever returns keys.
    virtual std::optional<Input> nextInput(Micros deadline) = 0;
    // Drops every key and press typed but not yet delivered.
    virtual void discardPending() = 0;
    // True, for good, once the session has ended from outside (the terminal hung
    // up, the window closed, a signal asked for the end); nextInput then returns
    // nothing at once. The console notices at its next wait and ends the program
    // in order, through Launcher::exit(1).
    virtual bool sessionEnded() { return false; }
};

class Display {
public:
    virtual ~Display() = default;
    virtual void show(const Frame& frame) = 0;
    virtual void bell() = 0;  // the audible bell when there is no audio device
    // False where the screen cannot show colours (a monochrome terminal, or the
    // player's NO_COLOR): the squares then need their symbols to be told apart.
    virtual bool showsColour() const { return true; }
};

class Audio {
public:
    virtual ~Audio() = default;
    virtual bool available() const = 0;
    // A square wave of hz from monotonic time t0 to t1. Calls come in time order
    // and never overlap; a tone whose t0 equals the previous t1 follows it seamlessly.
    virtual void tone(Micros t0, Micros t1, int hz) = 0;
    virtual void bell(Micros t0, Micros t1) { tone(t0, t1, BELL_HZ); }
    // Silence from now on: whatever still sounds or is scheduled is dropped.
    virtual void cut() = 0;
    // Nothing sounds and the program is about to idle: the device may rest
    // (after a while without sound it can be closed, and opened again by a tone).
    virtual void rest() {}
};

class Launcher {
public:
    virtual ~Launcher() = default;
    // 0 when ./name can be started, otherwise the errno that says why not.
    virtual int probe(const std::string& name) = 0;
    // Replaces this program by ./name with no arguments, handing it the keys
    // not yet read. Returns only on failure, with the errno.
    virtual int replace(const std::string& name, const std::vector<Key>& pendingKeys) = 0;
    // Ends the program with the terminal restored.
    [[noreturn]] virtual void exit(int status) = 0;
};

struct Platform {
    Clock& clock;
    Keyboard& keyboard;
    Display& display;
    Audio& audio;
    Launcher& launcher;
};

}  // namespace con
