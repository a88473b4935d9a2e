// An arbitrary pattern file (under all seven names), optionally followed by a few
// arrow keys, through the whole start-up of vorlith or brenquo on the fake platform. A model
// of board construction and tile moves, built from the reading, drawing and moving
// rules, says how the run must end: the error trap ending the program (a record the
// screen cannot draw, a file with no record, a blinking square passed on by a move,
// a blinking colour in the hole's cell of a solved picture) or play going on, with the playing board, the
// hole, the miniature, the picture page and the move count exactly as the model has them.
//
// Input: byte 0 gives the number of arrow keys (mod 16) and, in its bit 4, the
// puzzle (set: the small one, 3 x 3, from smlclr files); one byte each key follows
// (its low two bits: down, up, right, left); the rest is the pattern file.
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/itemreader.h"
#include "largepuzzle/largepuzzle.h"
#include "puzzle/board.h"
#include "puzzle/game.h"
#include "smallpuzzle/smallpuzzle.h"
#include "tests/fuzz/harness.h"
#include "tests/support/fake_platform.h"

namespace {

using con::Cell;

constexpr int CELLS = 25;  // the most cells a board has
constexpr std::uint8_t FRAME_BLANK_ATTR = 8;
constexpr std::uint8_t CLEARED_ATTR = 7;  // the playing page is cleared in 7 on 0
constexpr std::uint8_t BLANK = 32;
constexpr std::uint8_t BLOCK = 219;
constexpr std::uint8_t SCANS[4] = {con::SCAN_DOWN, con::SCAN_UP, con::SCAN_RIGHT, con::SCAN_LEFT};

// The two boards as the rules lay them out: cell k (1 to side * side) is a block
// of `block` x `block` page cells from row 7 + pitch * i, column 17 + pitch * j.
struct Shape {
    int side, pitch, block;
    std::uint8_t holeChar;  // what the hole's block holds on the playing page
    int miniTop, miniLeft;
    const char* prefix;
    const char* movesFile;
    const char* timeFile;
    const puzzle::PuzzleKind& kind;
    int cells() const { return side * side; }
    int row(int k) const { return 7 + pitch * ((k - 1) / side); }
    int col(int k) const { return 17 + pitch * ((k - 1) % side); }
};
const Shape LARGE{5, 2, 1, BLOCK, 3, 33, "bigclr", "bigmove.dat", "bigclock.dat", largepuzzle::LARGE_PUZZLE};
const Shape SMALL{3, 3, 3, BLANK, 4, 34, "smlclr", "smlmove.dat", "smlclock.dat", smallpuzzle::SMALL_PUZZLE};

// What the rules say a run must come to.
struct Model {
    bool ends = false;  // the trap ends the program
    bool solved = false;
    std::array<Cell, CELLS + 1> board{};    // the cells of PLAY_PAGE, each block all alike
    std::array<Cell, CELLS + 1> picture{};  // the cells of PICTURE_PAGE
    std::array<Cell, CELLS + 1> mini{};     // the miniature, cell by cell
    std::array<int, CELLS + 1> target{};
    int hole = 0;  // the cursor stands right of this cell's first page cell
    long moves = 0;
};

int byteAt(const std::string& s, int position) {  // position from 1
    return static_cast<unsigned char>(s[static_cast<std::size_t>(position - 1)]);
}

// Board construction, for the start record number the game drew.
Model construct(const Shape& shape, std::string_view file, int startRecordNumber) {
    Model m;
    std::string startRecord, pictureRecord;
    std::size_t pos = 0;
    for (int read = 1;; ++read) {
        const std::optional<con::Item> item = con::parseItem(file, pos);
        if (!item) {  // input past end of file
            m.ends = true;
            return m;
        }
        startRecord = item->text;
        pos = item->next;
        if (read == 1) pictureRecord = startRecord;
        if (read == startRecordNumber || con::atEndOfItems(file, pos)) break;
    }
    const int startLength = static_cast<int>(startRecord.size());
    const int pictureLength = static_cast<int>(pictureRecord.size());

    const int cells = shape.cells();
    for (int k = 1; k <= cells; ++k) {
        const bool hasChar = 2 * k - 1 <= startLength;
        const int pictureColor = 2 * k <= pictureLength ? byteAt(pictureRecord, 2 * k) : 0;
        // The start record's colour, or the picture's left over from the parse before.
        const int startColor = 2 * k <= startLength ? byteAt(startRecord, 2 * k) : pictureColor;
        const int ch = hasChar ? byteAt(startRecord, 2 * k - 1) : -1;
        if (pictureColor > 31 || startColor > 31 || ch + 35 > 255) {
            m.ends = true;  // setColors, or the miniature's character, refused
            return m;
        }
        m.target[k] = pictureColor;
        const auto pictureAttr = static_cast<std::uint8_t>(fuzz::attributeOf(pictureColor));
        m.picture[k] =
            hasChar ? Cell{static_cast<std::uint8_t>(ch), pictureAttr} : Cell{BLANK, FRAME_BLANK_ATTR};
        m.mini[k] =
            hasChar ? Cell{static_cast<std::uint8_t>(ch + 35), pictureAttr} : Cell{BLANK, CLEARED_ATTR};
        m.board[k] = hasChar ? Cell{static_cast<std::uint8_t>(ch),
                                    static_cast<std::uint8_t>(fuzz::attributeOf(startColor))}
                             : Cell{BLANK, FRAME_BLANK_ATTR};
    }
    m.picture[cells] = Cell{BLANK, 0};
    m.mini[cells] = Cell{BLANK, 0};

    // The hole: the first dark grey cell; without one the cursor stays right of the
    // last cell's first page cell, where drawing the last square left it.
    m.hole = cells;
    for (int k = 1; k <= cells; ++k) {
        if (m.board[k].attr != FRAME_BLANK_ATTR) continue;
        m.board[k] = Cell{shape.holeChar, 0};
        m.hole = k;
        break;
    }
    return m;
}

// One arrow key in the main loop: the move, its count and the win test.
void move(const Shape& shape, Model& m, puzzle::Direction direction) {
    // The cell whose square slides into the hole, as the game's board places it; 0 when refused.
    puzzle::Board geometry(shape.side);
    geometry.setHole(m.hole - 1);
    const int from = geometry.sourceOf(direction) + 1;
    if (from == 0) return;  // refused
    Cell& hole = m.board[m.hole];
    Cell& source = m.board[from];
    const int sourceAttr = direction == con::SCAN_UP ? source.attr % 16 : source.attr;
    const int holeAttr = hole.attr;
    if (sourceAttr > 31 || holeAttr > 31) {  // a blinking attribute handed to setColors
        m.ends = true;
        return;
    }
    const Cell moved{source.ch, static_cast<std::uint8_t>(fuzz::attributeOf(sourceAttr))};
    const Cell left{hole.ch, static_cast<std::uint8_t>(fuzz::attributeOf(holeAttr))};
    hole = moved;
    source = left;
    m.hole = from;
    ++m.moves;

    const int last = shape.cells();
    bool solved = m.board[last].attr == 0;
    for (int k = 1; k < last && solved; ++k) solved = m.board[k].attr == m.target[k];
    m.solved = solved;
    // The celebration shows the whole picture in blinking blocks, the hole's cell
    // included, whose colour the win test never looked at: a blinking colour there
    // (16 to 31) is a foreground above 31 for setColors, and the trap ends the
    // program in the first pass, the records saved.
    if (solved && m.target[last] > 15) m.ends = true;
}

std::string where(const char* what, int k) {
    return std::string(what) + " cell " + std::to_string(k);
}

void expectCell(const Cell& got, const Cell& want, const char* what, int k) {
    FUZZ_CHECK(got == want, where(what, k) + ": (" + std::to_string(got.ch) + ", " +
                                std::to_string(got.attr) + ") instead of (" + std::to_string(want.ch) + ", " +
                                std::to_string(want.attr) + ")");
}

// Every page cell of cell k's block.
void expectBlock(const con::TextConsole& screen, int page, const Shape& shape, int k, const Cell& want,
                 const char* what) {
    for (int r = 0; r < shape.block; ++r)
        for (int c = 0; c < shape.block; ++c)
            expectCell(screen.cell(page, shape.row(k) + r, shape.col(k) + c), want, what, k);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool filesReady = [] {
        // One file under the seven names of each puzzle: a symbolic link each, made once.
        for (const char* prefix : {"bigclr", "smlclr"})
            for (int n = 2; n <= 7; ++n) {
                const std::string link = fuzz::scratchPath(prefix + std::to_string(n) + ".dat");
                fuzz::removeFile(link);
                FUZZ_CHECK(::symlink((std::string(prefix) + "1.dat").c_str(), link.c_str()) == 0,
                           "cannot link " + link);
            }
        return true;
    }();
    (void)filesReady;

    std::vector<char> keys;
    std::size_t used = 0;
    const Shape* shapeChosen = &LARGE;
    if (size > 0) {
        const std::size_t count = data[0] % 16;
        if (data[0] & 16) shapeChosen = &SMALL;
        used = 1;
        while (keys.size() < count && used < size) keys.push_back(static_cast<char>(data[used++] & 3));
    }
    const Shape& shape = *shapeChosen;
    const std::string_view file(reinterpret_cast<const char*>(data) + used, size - used);
    fuzz::writeFile(fuzz::scratchPath(std::string(shape.prefix) + "1.dat"), file);
    fuzz::writeFile(fuzz::scratchPath(shape.movesFile), std::string("\x0F\x27\x20\x20", 4));
    fuzz::writeFile(fuzz::scratchPath(shape.timeFile), "59:59");

    fake::FakePlatform fp;
    fp.keys.tail = fuzz::IDLE_TAIL;
    for (char k : keys) fp.keys.typeScan(SCANS[static_cast<int>(k)]);
    con::Console console(fp.platform(), fuzz::scratchDir());
    puzzle::Game game(console, shape.kind);
    const fuzz::Outcome outcome = fuzz::runGame(game);

    FUZZ_CHECK(game.pattern.startRecordNumber >= 2 && game.pattern.startRecordNumber <= 24,
               "start record out of range");
    Model m = construct(shape, file, game.pattern.startRecordNumber);
    for (char k : keys) {
        if (m.ends || m.solved) break;
        move(shape, m, SCANS[static_cast<int>(k)]);
    }

    static const bool trace = std::getenv("FUZZ_TRACE") != nullptr;  // for looking at one input
    if (trace)
        std::fprintf(stderr, "start record %d: %s, %ld moves%s\n", game.pattern.startRecordNumber,
                     m.ends ? "the trap ends it" : "play goes on", m.moves, m.solved ? ", solved" : "");
    if (m.ends) {
        FUZZ_CHECK(outcome == fuzz::Outcome::Ended, "the program went on where the rules end it");
        return 0;
    }
    FUZZ_CHECK(outcome == fuzz::Outcome::KeysExhausted, "the trap ended the program on a drawable board");
    FUZZ_CHECK(game.moveCount == m.moves,
               "move count " + std::to_string(game.moveCount) + " instead of " + std::to_string(m.moves));
    for (int k = 1; k <= shape.cells(); ++k)
        FUZZ_CHECK(game.targetColors[k] == m.target[k], where("target colour of", k));
    if (m.solved) return 0;  // the verdict screen waits for Esc or Return

    const con::TextConsole& screen = console.screen();
    FUZZ_CHECK(screen.activePage() == puzzle::PLAY_PAGE && screen.visiblePage() == puzzle::PLAY_PAGE,
               "the playing page is not active and visible");
    const int cursorRow = shape.row(m.hole), cursorCol = shape.col(m.hole) + 1;
    FUZZ_CHECK(screen.cursorRow() == cursorRow && screen.cursorCol() == cursorCol,
               "the cursor is at " + std::to_string(screen.cursorRow()) + "," +
                   std::to_string(screen.cursorCol()) + ", the hole says " + std::to_string(cursorRow) + "," +
                   std::to_string(cursorCol));
    for (int k = 1; k <= shape.cells(); ++k) {
        expectBlock(screen, puzzle::PLAY_PAGE, shape, k, m.board[k], "board");
        expectBlock(screen, puzzle::PICTURE_PAGE, shape, k, m.picture[k], "picture");
        expectCell(screen.cell(puzzle::PLAY_PAGE, shape.miniTop + (k - 1) / shape.side,
                               shape.miniLeft + (k - 1) % shape.side),
                   m.mini[k], "miniature", k);
    }
    // What the display was last given is the playing page as it stands.
    for (int row = 1; row <= con::ROWS; ++row)
        for (int col = 1; col <= con::COLS; ++col)
            FUZZ_CHECK(
                fp.display.last.at(row, col) == screen.cell(puzzle::PLAY_PAGE, row, col),
                "the display lags the playing page at " + std::to_string(row) + "," + std::to_string(col));
    return 0;
}
