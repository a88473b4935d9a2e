// Where a press on a board counts. Each square's pitch is its own cells and half
// the frame around them, up to half-way to its neighbours, so that a finger or a
// mouse anywhere on the board or its frame hits the square nearest to it; only
// the lines half-way between two squares, and the frame's middle, belong to none.
// A press in the middle of a whole cell (a terminal's) thus counts on a square's
// cells alone, as it always did.
#pragma once

#include "console/platform.h"
#include "puzzle/kind.h"

namespace puzzle {

// The board cell (1 to kind.cells()) whose pitch holds the press; 0 when none does.
int squareOfPress(const PuzzleKind& kind, const con::Press& press);

}  // namespace puzzle
