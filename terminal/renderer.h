// Turns frames of the 40 x 25 page into the bytes that bring a terminal from what it
// shows to the new frame. Pure: it keeps its own picture of the terminal and writes
// nothing itself, so its output can be measured and checked on an emulator.
//
// Layout: with 80 or more columns each cell takes two terminal columns: the glyph
// in the first and, in the second, the stroke that runs on to the right (= - and
// the block characters, corners and tees that open to the right) or a blank in the
// cell's colours. With 40 to 79 columns each cell is one column. The page (80 x 25
// or 40 x 25) stands in the middle of a larger terminal, the spare rows and columns
// split evenly with the odd one below and to the right, in a black margin; on a
// 24-row terminal its row 25 is left out. A terminal smaller than 40 x 24 shows a
// request to enlarge it, wrapped or shortened to fit, that always names the size.
//
// Appearance: a full block that does not blink is drawn as a blank in its colour
// as background, where the terminal can show that background (not bright colours
// on an 8-colour terminal), so rows of squares show no seams where a font's block
// leaves a gap; the page itself is unchanged.
//
// Without colours (ColorMode::Mono) a cell on any background but black is drawn
// in reverse, a bright foreground on black in bold, and a glyph in its own
// background's colour (black on black, the hole) as a blank: the squares show as
// blocks of the terminal's own colour, and their symbols say which is which.
//
// Bytes: only cells that change are written, reached with the shortest cursor
// motion (motion.h). Where erasing fills with the current background (bce), blank
// runs are erased (ECH, EL) and a page that is mostly one blank colour is cleared
// in it first; elsewhere blanks are written as blanks. A character is repeated
// with rep only when it is ASCII: many terminals that claim xterm repeat nothing
// else.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "console/platform.h"
#include "terminal/colors.h"
#include "terminal/motion.h"
#include "terminal/termcaps.h"

namespace con {

inline constexpr int MIN_TERMINAL_ROWS = 24;
inline constexpr int MIN_TERMINAL_COLS = 40;
inline constexpr int DOUBLE_WIDTH_COLS = 80;
inline constexpr const char* ENLARGE_REQUEST = "Please enlarge the terminal to at least 40 x 24";

// The code page 437 character drawn in the second column of a double-width cell.
std::uint8_t continuationOf(std::uint8_t code);

// The request to enlarge a terminal of rows x cols, as the lines it shows from
// its top left: the whole sentence wrapped to the width, or a shorter one where
// that does not fit; the size needed is never split or left out. Even at 20 x 5
// and below the lines fit (at the least the size alone, cut only where the
// terminal is narrower than it).
std::vector<std::string> enlargeRequestLines(int rows, int cols);

class Renderer {
public:
    Renderer(TermCaps caps, ColorMode mode, int rows = 24, int cols = 80);

    // A new terminal size; the next frame is drawn whole.
    void resize(int rows, int cols);
    // The terminal's contents are unknown (start, resume, or a redraw request).
    void invalidate();
    // Draws every frame whole instead of only its changes: the naive form of the
    // loop, kept as the benchmark's baseline.
    void setFullRedraw(bool on) { fullRedraw_ = on; }

    // The bytes that show frame, given everything sent so far.
    std::string render(const Frame& frame);

    bool showsColour() const { return mode_ != ColorMode::Mono; }
    int rows() const { return rows_; }
    int cols() const { return cols_; }
    bool tooSmall() const { return rows_ < MIN_TERMINAL_ROWS || cols_ < MIN_TERMINAL_COLS; }
    int cellWidth() const { return cols_ >= DOUBLE_WIDTH_COLS ? 2 : 1; }
    int visibleRows() const { return rows_ < ROWS ? rows_ : ROWS; }
    // Terminal rows above and columns left of the page.
    int top() const { return rows_ > ROWS ? (rows_ - ROWS) / 2 : 0; }
    int left() const { return cols_ > pageWidth() ? (cols_ - pageWidth()) / 2 : 0; }
    int pageWidth() const { return COLS * cellWidth(); }
    // Terminal row and column (1-based) of page row r and page column c.
    int terminalRow(int r) const { return top() + r; }
    int terminalColumn(int c) const { return left() + (c - 1) * cellWidth() + 1; }
    // The page cell shown at terminal row and column (1-based), through the doubling
    // and the centring; nothing in the margin, below a cut-off row 25, or while the
    // terminal is too small to show the page.
    std::optional<Press> pressAt(int terminalRow, int terminalCol) const;

private:
    // A cell as it appears: the character and the colours after the blink phase
    // (a background of 8-15 only where a full block is shown as a blank).
    struct Drawn {
        std::uint8_t ch = 0;
        std::uint8_t fg = 0;
        std::uint8_t bg = 0;
        bool operator==(const Drawn&) const = default;
    };
    Drawn appearance(const Cell& cell, bool blinkOn) const;
    static bool blank(Drawn d) { return d.ch == ' '; }
    using Cells = std::array<Drawn, ROWS * COLS>;
    static Drawn& at(Cells& cells, int row, int col) { return cells[(row - 1) * COLS + (col - 1)]; }
    static const Drawn& at(const Cells& cells, int row, int col) {
        return cells[(row - 1) * COLS + (col - 1)];
    }
    Drawn& drawnAt(int row, int col) { return at(drawn_, row, col); }
    const Drawn& wanted(int row, int col) const { return at(want_, row, col); }

    std::string renderRequest();
    void paintEverything(std::string& out);
    void paintMargin(std::string& out, int row, int fromCol, int toCol);
    bool hasMargin() const { return rows_ > ROWS || cols_ > pageWidth(); }
    // Without colours the pen's reverse would decide what an erase fills with.
    bool erases() const { return caps_.bce && mode_ != ColorMode::Mono; }
    void clearBeforeChanges(std::string& out, bool whole);

    // A run of cells of one row to draw in one pen, or to erase in its background.
    struct Run {
        int row, from, to;
        bool erase;
        int fg, bg;
    };
    // The runs that bring what the terminal shows to the wanted frame, in reading order.
    std::vector<Run> findRuns() const;
    // Writes the runs, choosing each time the cheapest next one (see there).
    void writeRuns(std::string& out, const std::vector<Run>& runs);
    int penCost(int fg, int bg) const;
    void drawCell(std::string& out, int row, int col, Drawn d);
    void drawRun(std::string& out, const Run& run);
    void eraseRun(std::string& out, const Run& run);
    void placeCursor(std::string& out, const Frame& frame);
    // The cheapest motion to terminal (row, col): what costing a run and writing it both use.
    Motion motionTo(int row, int col);
    void moveTo(std::string& out, int row, int col);
    std::string rewriteBetween(int row, int fromCol, int toCol) const;
    // fg ANY_FG: whatever the pen has (the cell is a blank).
    static constexpr int ANY_FG = -2;
    void setPen(std::string& out, int fg, int bg);
    void resetPen(std::string& out);
    std::string cellBytes(Drawn d) const;

    TermCaps caps_;
    ColorMode mode_;
    MotionPlanner planner_;
    int rows_, cols_;
    bool whole_ = true;  // the next frame is drawn whole
    bool fullRedraw_ = false;
    bool requestShown_ = false;
    Cells drawn_{};  // what the terminal shows
    Cells want_{};   // the frame being rendered, each cell's appearance worked out once
    // Where the terminal's cursor is (1-based); unknown after writing the last column.
    bool cursorKnown_ = false;
    int curRow_ = 1, curCol_ = 1;
    int penFg_ = -1, penBg_ = -1;      // -1: not known
    std::optional<bool> cursorShown_;  // unknown at first
    std::string rewrite_;              // the cells a motion may write over, for motionTo
};

}  // namespace con
