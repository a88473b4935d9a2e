// vorlith, the large puzzle: the shared puzzle procedures on a 5 x 5 board.
#pragma once

#include "puzzle/kind.h"

namespace largepuzzle {

extern const puzzle::PuzzleKind LARGE_PUZZLE;

}  // namespace largepuzzle
