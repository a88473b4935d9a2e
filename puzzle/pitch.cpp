#include "puzzle/pitch.h"

namespace puzzle {

namespace {

// The frame round the board is one page cell thick; half of it is the outer
// squares' pitch.
constexpr int OUTER_FRAME = con::CELL_PARTS;

// The line of squares (0 to side - 1) along one axis whose pitch holds position,
// counted in parts of a cell from the page's edge; first is the page row or
// column of the first square's first cell. -1 when none holds it.
int lineAt(const PuzzleKind& kind, int first, int position) {
    const int between = (kind.pitch - kind.squareSize) * con::CELL_PARTS / 2;  // half the frame between
    for (int j = 0; j < kind.side; ++j) {
        const int start = (first - 1 + kind.pitch * j) * con::CELL_PARTS;
        const int end = start + kind.squareSize * con::CELL_PARTS;
        const int lower = start - (j == 0 ? OUTER_FRAME / 2 : between);
        const int upper = end + (j == kind.side - 1 ? OUTER_FRAME / 2 : between);
        if (position > lower && position < upper) return j;
    }
    return -1;
}

}  // namespace

int squareOfPress(const PuzzleKind& kind, const con::Press& press) {
    const int row = lineAt(kind, PuzzleKind::FIRST_ROW, (press.row - 1) * con::CELL_PARTS + press.down);
    const int col = lineAt(kind, PuzzleKind::FIRST_COL, (press.col - 1) * con::CELL_PARTS + press.across);
    if (row < 0 || col < 0) return 0;
    return row * kind.side + col + 1;
}

}  // namespace puzzle
