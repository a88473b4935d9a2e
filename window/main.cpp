// tesselmoravine-window: the suite in a window of its own, as the 40-column colour
// text mode showed it. It starts the menu, ./zembrak, of the current directory (the
// player's game directory) on a terminal of its own and shows that terminal.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "window/app.h"
#include "window/fontfile.h"

int main(int argc, char** argv) {
    if (argc > 1) {
        const bool help = std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0;
        std::fprintf(help ? stdout : stderr,
                     "Usage: %s\nShows the TESSELMORAVINE menu of the current directory (./zembrak) in a window.\n"
                     "The font is %s, or the PSF font TESSELMORAVINE_FONT names.\n",
                     argv[0], win::DEFAULT_FONT);
        return help ? 0 : 2;
    }
    // The window's pixels are drawn here and handed to the display as they are
    // (shared memory on X11): no GPU renderer, whose libraries and threads would
    // cost more memory and time than the drawing itself.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "tesselmoravine: cannot open a window: %s\n", SDL_GetError());
        return 1;
    }
    const char* fontPath = std::getenv("TESSELMORAVINE_FONT");
    int status = 1;
    try {
        const px::CodePageFont font = win::loadFont(fontPath && *fontPath ? fontPath : win::DEFAULT_FONT);
        status = win::runWindow(font);
    } catch (const std::exception& e) {
        win::showError(e.what());
        status = 1;
    } catch (...) {
        win::showError("an unknown error ended the window");
        status = 1;
    }
    SDL_Quit();
    return status;
}
