// Drawing the frames: only the cells that changed, scaled into the window's
// surface and handed to the display as they are (no GPU renderer, whose
// libraries and threads would cost more memory and time than the drawing).
#include "window/view.h"

#include <cstring>
#include <stdexcept>

#include "pixels/cursor.h"
#include "window/displayloss.h"

namespace win {

bool driverShowsNothing() {
    // SDL returns null before a video driver is initialised, so the answer is then false.
    const char* d = SDL_GetCurrentVideoDriver();
    return d && (std::strcmp(d, "offscreen") == 0 || std::strcmp(d, "dummy") == 0);
}

WindowView::WindowView(const px::CodePageFont& font, con::Clock& clock)
    : clock_(clock), start_(clock.now()), raster_(font) {
    // These values stand if SDL cannot report the desktop's usable area, as its result is not
    // checked.
    SDL_Rect usable{0, 0, 1024, 768};
    SDL_GetDisplayUsableBounds(0, &usable);
    const px::Rect size = px::initialWindowSize(usable.w, usable.h);
    window_ = SDL_CreateWindow(TITLE, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.w, size.h,
                               SDL_WINDOW_RESIZABLE);
    if (!window_) throw std::runtime_error(std::string("cannot open the window: ") + SDL_GetError());
    SDL_SetWindowMinimumSize(window_, 320, 240);
    watchDisplay(window_);
    redrawAll();
}

WindowView::~WindowView() {
    if (window_ && !displayLost()) SDL_DestroyWindow(window_);
}

void WindowView::show(const con::Frame& frame) {
    frame_ = frame;
    draw(false);
}

// The phase is worked out from the time since start_ rather than flipped on each call, so a late
// call still lands on the right one. The time returned is absolute on clock_, not a delay.
std::optional<con::Micros> WindowView::tick() {
    const con::Micros since = clock_.now() - start_;
    const bool on = px::cursorPhaseOn(since);
    if (on != cursorOn_) {
        cursorOn_ = on;
        draw(false);
    }
    if (!frame_.cursorVisible) return std::nullopt;
    return start_ + px::nextCursorChange(since);
}

void WindowView::redrawAll() {
    raster_.invalidate();
    draw(true);
}

void WindowView::hide() {
    if (displayLost()) return;
    SDL_HideWindow(window_);
    SDL_PumpEvents();
}

void WindowView::toggleFullScreen() {
    if (displayLost()) return;
    const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    // Saved only on the way in: once full screen, the window's size is no longer the one to come
    // back to.
    if (!full) SDL_GetWindowSize(window_, &windowedWidth_, &windowedHeight_);
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    // Back at the size it had, also where the video driver does not see to that.
    if (full) SDL_SetWindowSize(window_, windowedWidth_, windowedHeight_);
    redrawAll();
}

std::optional<px::PagePoint> WindowView::pointAt(int x, int y) const {
    // There is no scaler until a first draw has obtained a surface.
    if (!scaler_) return std::nullopt;
    return scaler_->pointAt(x, y);
}

// Gives the scaler its place to draw, with pitch in pixels: a 32-bit surface of 2560 bytes a row
// gives 640. An empty shadow_ tells present() that the pixels are already in the surface, so it
// must be cleared on the direct path.
std::uint32_t* WindowView::target(int& pitch) {
    SDL_Surface* s = SDL_GetWindowSurface(window_);
    if (!s) return nullptr;
    if (s->format->format == SDL_PIXELFORMAT_RGB888 || s->format->format == SDL_PIXELFORMAT_ARGB8888) {
        shadow_.clear();
        pitch = s->pitch / 4;
        return static_cast<std::uint32_t*>(s->pixels);
    }
    shadow_.resize(static_cast<std::size_t>(s->w) * static_cast<std::size_t>(s->h));
    pitch = s->w;
    return shadow_.data();
}

void WindowView::draw(bool all) {
    if (displayLost()) return;  // nobody is left to see it
    // Fetched anew on each draw, since a resize invalidates the surface SDL gave before.
    SDL_Surface* s = SDL_GetWindowSurface(window_);
    if (!s) return;
    // A new size moves and scales every cell, so a partial draw is widened to the whole window.
    if (!scaler_ || scaler_->width() != s->w || scaler_->height() != s->h) {
        scaler_ = std::make_unique<px::Scaler>(s->w, s->h);
        all = true;
    }
    if (all) raster_.invalidate();
    const px::CellRect changed = raster_.draw(frame_, cursorOn_);
    if (changed.empty() && !all) return;
    int pitch = 0;
    std::uint32_t* pixels = target(pitch);
    if (!pixels) return;
    if (all) {
        scaler_->drawAll(raster_.image(), pixels, pitch);
        present({0, 0, scaler_->width(), scaler_->height()}, true);
    } else {
        present(scaler_->drawCells(raster_.image(), changed, pixels, pitch), false);
    }
}

void WindowView::present(const px::Rect& r, bool all) {
    SDL_Surface* s = SDL_GetWindowSurface(window_);
    if (!s) return;
    if (!shadow_.empty() && r.w > 0 && r.h > 0) {
        // Both offsets lead to the rectangle's first pixel, the source's in pixels and the
        // target's in bytes. For r.x 16, r.y 32 on a 640-wide, 3-byte surface with pitch 1920,
        // they are 32*640+16 = 20496 pixels and 32*1920+16*3 = 61488 bytes.
        SDL_ConvertPixels(
            r.w, r.h, SDL_PIXELFORMAT_RGB888, shadow_.data() + r.y * s->w + r.x, s->w * 4, s->format->format,
            static_cast<std::uint8_t*>(s->pixels) + r.y * s->pitch + r.x * s->format->BytesPerPixel,
            s->pitch);
    }
    if (all) {
        SDL_UpdateWindowSurface(window_);
    } else if (r.w > 0 && r.h > 0) {
        const SDL_Rect rect{r.x, r.y, r.w, r.h};
        SDL_UpdateWindowSurfaceRects(window_, &rect, 1);
    }
    if (frameShown_) frameShown_();
}

// Saves the surface after scaling and conversion, not the raster's image. The size is set even
// when saving fails, but left untouched when there is no surface.
bool WindowView::dump(const std::string& path, int& width, int& height) const {
    SDL_Surface* s = SDL_GetWindowSurface(window_);
    if (!s) return false;
    width = s->w;
    height = s->h;
    return SDL_SaveBMP(s, path.c_str()) == 0;
}

}  // namespace win
