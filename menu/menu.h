// zembrak: the title box, the three choices, and the launch of the chosen puzzle.
#pragma once

#include "console/console.h"

namespace menu {

inline constexpr con::Micros PAUSE_20_MS = 20'000;  // the short pause after a wrong key

[[noreturn]] void runMenu(con::Console& con);

// The choice (1-3) whose line the pointer press is on; 0 off every choice.
long choiceAt(const con::Press& press);

}  // namespace menu
