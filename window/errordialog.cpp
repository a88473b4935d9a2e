#include "window/errordialog.h"

#include <SDL.h>

#include <cstdio>

#include "window/view.h"

namespace win {

void showError(const std::string& message) {
    std::fprintf(stderr, "tesselmoravine: %s\n", message.c_str());
    if (SDL_WasInit(SDL_INIT_VIDEO) && !driverShowsNothing())
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, TITLE, message.c_str(), nullptr);
}

}  // namespace win
