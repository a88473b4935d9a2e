#include "window/displayloss.h"

#include <SDL_syswm.h>

#include <atomic>

namespace win {

namespace {

// Set from Xlib's callbacks, read by the window's loop.
std::atomic<bool> lost{false};

#if defined(SDL_VIDEO_DRIVER_X11) && defined(HAVE_X11) && defined(HAVE_XSETIOERROREXITHANDLER)
// Xlib calls this first: note the loss, and leave the message out (the programs
// end in order; the X server's end is no news to whoever ended it).
int onIoError(Display*) {
    lost = true;
    return 0;
}

// Then this instead of exit(): returning marks the display dead, and every later
// call on it returns at once without reaching the server.
void onIoErrorExit(Display*, void*) {
    lost = true;
}
#endif

}  // namespace

void watchDisplay(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11) && defined(HAVE_X11) && defined(HAVE_XSETIOERROREXITHANDLER)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    XSetIOErrorHandler(onIoError);
    XSetIOErrorExitHandler(info.info.x11.display, onIoErrorExit, nullptr);
#else
    (void)window;
#endif
}

bool displayLost() {
    return lost;
}

}  // namespace win
