// brenquo, the small puzzle: the shared puzzle procedures on a 3 x 3 board.
#pragma once

#include "puzzle/kind.h"

namespace smallpuzzle {

extern const puzzle::PuzzleKind SMALL_PUZZLE;

}  // namespace smallpuzzle
