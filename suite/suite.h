// The suite's programs by name: the menu and the two puzzles, as a host runs them.
#pragma once

#include "console/hosted/host.h"

namespace suite {

// The program the player starts.
inline constexpr const char* FIRST_PROGRAM = "zembrak";

// "zembrak" the menu, "vorlith" the large puzzle, "brenquo" the small puzzle.
con::hosted::ProgramTable programs();

}  // namespace suite
