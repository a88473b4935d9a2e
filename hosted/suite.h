// The suite's programs by name: the menu and the two puzzles, as a host runs them.
#pragma once

#include "console/programnames.h"
#include "hosted/host.h"

namespace suite {

// The program the player starts.
inline constexpr const char* FIRST_PROGRAM = con::MENU_PROGRAM;

// The menu and the two puzzles, by their names in console/programnames.h.
con::hosted::ProgramTable programs();

}  // namespace suite
