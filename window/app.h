// The window program's main loop: one SDL window showing the programs' terminal,
// keys to the programs, and the two ways it ends.
#pragma once

#include <string>

#include "pixels/font.h"

namespace win {

inline constexpr const char* TITLE = "TESSELMORAVINE";
inline constexpr const char* MENU_PROGRAM = "./zembrak";

// Runs the programs in the window until they end or the window is closed.
// Returns the exit status: the programs' own when they end, 0 when the window
// was closed, 1 when they could not be started (the message already shown).
int runWindow(const px::CodePageFont& font);

// Tells the player what went wrong: on standard error, and in a message box
// where there is a desktop to show it on.
void showError(const std::string& message);

}  // namespace win
