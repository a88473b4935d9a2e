// The window program: one SDL window in which the suite's programs run, one
// after another, inside this process on the console's seams.
#pragma once

#include <string>

#include "pixels/font.h"
#include "window/hook.h"

namespace win {

// Runs the programs in the window until they end or the window is closed.
// Returns the exit status: the programs' own when they end, 0 when the window
// was closed or a signal asked for the end, 130 after Ctrl+C, 1 when the window
// could not be opened (the message already shown). makeHook: the test build's.
int runWindow(const px::CodePageFont& font, const HookFactory& makeHook = {});

}  // namespace win
