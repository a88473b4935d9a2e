// The loss of the X display (the server died, the desktop session ended). Xlib
// reports it through its I/O error path, whose default ends the process there
// and then, in the middle of whatever the programs were doing. Watched, the loss
// is only noted: the window's keyboard then ends the programs in order as at a
// hang-up (a won game's records saved first), and nothing more is asked of the
// display on the way out.
#pragma once

#include <SDL.h>

namespace win {

// Takes over the I/O error path of the window's display where it is an X one and
// this Xlib lets a program live on after it (XSetIOErrorExitHandler).
void watchDisplay(SDL_Window* window);

// Whether the display has been lost.
bool displayLost();

}  // namespace win
