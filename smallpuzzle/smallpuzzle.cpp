// brenquo's values: 3 x 3 big squares of 3 x 3 page cells each, touching inside
// a plain double-line frame where the large puzzle has its grid; its own pattern
// and record files, a shorter celebration and its own help text.
#include "smallpuzzle/smallpuzzle.h"

#include <array>
#include <string_view>

#include "console/programnames.h"

namespace smallpuzzle {

namespace {

constexpr std::array<std::string_view, 23> HELP_LINES = {
    "Press F2 to see the finished picture,",
    "then slide the eight colored squares",
    "back into that picture, with as few",
    "moves as you can.",
    "",
    "The arrow keys on the Num Key Pad",
    "slide a square into the empty place.",
    "",
    "The small puzzle keeps records of its",
    "own, apart from the large puzzle's:",
    "the fewest moves are shown in the box",
    "at the left middle of the screen, the",
    "fastest time in the box below it.",
    "The box at the bottom center counts",
    "the moves of this game.",
    "",
    "F9 stops the clock for a rest, and",
    "F10 sets both records back.",
    "",
    "A solved picture is greeted with a",
    "little celebration and a message.",
    "",
    "Press the F1 key to begin ",
};

}  // namespace

const puzzle::PuzzleKind SMALL_PUZZLE = {
    .program = con::SMALL_PUZZLE_PROGRAM,
    .patternPrefix = "smlclr",
    .movesFile = "smlmove.dat",
    .timeFile = "smlclock.dat",
    .side = 3,
    .pitch = 3,
    .squareSize = 3,
    .holeGlyph = ' ',
    .frame = {"╔═════════╗", "║         ║", "║         ║", "╚═════════╝"},
    .miniatureTop = 4,
    .miniatureLeft = 34,
    .sweep = {360, 1500, 30},  // 39 tones up and 39 down
    .blinkPasses = 3,
    .colorCycles = 4,
    .helpLines = HELP_LINES,
};

}  // namespace smallpuzzle
