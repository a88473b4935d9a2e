// tesselmoravine-window: the suite in a window of its own, as the 40-column colour
// text mode showed it. It plays the menu and the puzzles in the current
// directory (the player's game directory), their pattern and record files there.
#include <SDL.h>
#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "window/app.h"
#include "window/displayloss.h"
#include "window/errordialog.h"
#include "window/fontfile.h"
#include "window/view.h"
#ifdef TESSELMORAVINE_WINDOW_CONTROL
#include "window/control.h"
#endif

namespace {

// SDL falls back on a driver that shows nothing when there is no display (over
// SSH without X forwarding, say); only a player who asks for it gets one.
bool noDisplay() {
    if (!win::driverShowsNothing()) return false;
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    return !asked || strcasecmp(asked, SDL_GetCurrentVideoDriver()) != 0;
}

int run() {
    // The window's pixels are drawn here and handed to the display as they are
    // (shared memory on X11): no GPU renderer, whose libraries and threads would
    // cost more memory and time than the drawing itself.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // The window ends the programs in order on the ending signals itself.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "tesselmoravine: cannot open a window: %s\n", SDL_GetError());
        return 1;
    }
    if (noDisplay()) {
        std::fprintf(stderr,
                     "tesselmoravine: there is no display to open the window on (DISPLAY and WAYLAND_DISPLAY "
                     "are not set); start it from a desktop, or play in a terminal\n");
        return 1;
    }
    const char* fontPath = std::getenv("TESSELMORAVINE_FONT");
    const px::CodePageFont font = win::loadFont(fontPath && *fontPath ? fontPath : win::DEFAULT_FONT);
#ifdef TESSELMORAVINE_WINDOW_CONTROL
    return win::runWindow(font, win::controlFromEnvironment);
#else
    return win::runWindow(font);
#endif
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) {
        const bool help = std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0;
        std::fprintf(
            help ? stdout : stderr,
            "Usage: %s\nPlays the TESSELMORAVINE menu and puzzles of the current directory in a window.\n"
            "The font is %s, or the PSF font TESSELMORAVINE_FONT names.\n",
            argv[0], win::DEFAULT_FONT);
        return help ? 0 : 2;
    }
    int status = 1;
    try {
        status = run();
    } catch (const std::exception& e) {
        win::showError(e.what());
        status = 1;
    } catch (...) {
        win::showError("the window ended on an unexpected error");
        status = 1;
    }
    // A lost display is left as it is: closing it would only meet its loss again.
    if (!win::displayLost()) SDL_Quit();
    return status;
}
