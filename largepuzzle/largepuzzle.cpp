// vorlith, the large puzzle: 5 x 5 single-cell squares two page cells apart in a
// ruled grid, the long celebration and its help text.
#include "largepuzzle/largepuzzle.h"

#include <array>
#include <string_view>

#include "console/programnames.h"

namespace largepuzzle {

namespace {

// The longest lines have 38 characters and there are 23 of them, so the text fits a 40 x 25 page.
// The array size is written out: one line more fails to compile, while one fewer leaves an empty
// entry at the end.
constexpr std::array<std::string_view, 23> HELP_LINES = {
    "Use the F2 key to view the finished",
    "puzzle and then arrange the colored",
    "squares to match that puzzle, with as",
    "few moves as possible.",
    "",
    "Use the arrow keys on the Num Key Pad",
    "to move the colored squares.",
    "",
    "The lowest number of moves will be",
    "recorded and shown in the box at the",
    "left middle part of the screen.",
    "The fastest time the puzzle was solved",
    "is shown in the box below this box.",
    "The box at the bottom center of the",
    "screen shows you the total number of",
    "moves that you have made.",
    "",
    "When you have solved the puzzle",
    "correctly the computer will notify you",
    "with a little celebrating and a",
    "message.",
    "",
    "Press the F1 key to begin ",
};

}  // namespace

// Side, pitch and frame have to agree. A pitch of 2 with one-cell squares leaves one cell between
// neighbours for the rule, so five squares and their borders span 5 * 2 + 1 = 11 cells, the length
// of each frame string. The initializers must keep the order in which PuzzleKind declares its
// fields.
const puzzle::PuzzleKind LARGE_PUZZLE = {
    .program = con::LARGE_PUZZLE_PROGRAM,
    .patternPrefix = "bigclr",
    .movesFile = "bigmove.dat",
    .timeFile = "bigclock.dat",
    .side = 5,
    .pitch = 2,
    .squareSize = 1,
    .holeGlyph = 219,  // the full block
    .frame = {"╔═╦═╦═╦═╦═╗", "║ ║ ║ ║ ║ ║", "╠═╬═╬═╬═╬═╣", "╚═╩═╩═╩═╩═╝"},
    .miniatureTop = 3,
    .miniatureLeft = 33,
    .sweep = {360, 1510, 10},
    .blinkPasses = 7,
    .colorCycles = 10,
    .helpLines = HELP_LINES,
};

}  // namespace largepuzzle
