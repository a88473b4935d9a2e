// The window itself: an SDL window showing the console's frames through the
// pixel core, with the cursor's blink, full screen and back, and redrawn whole
// when its size changes. It is the programs' display.
#pragma once

#include <SDL.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "console/platform.h"
#include "pixels/geometry.h"
#include "pixels/raster.h"

namespace win {

inline constexpr const char* TITLE = "TESSELMORAVINE";

// Whether SDL's video runs on a driver that shows nothing and has no events from
// outside the process (offscreen, dummy).
bool driverShowsNothing();

class WindowView : public con::Display {
public:
    // Opens the window at its first size for the desktop; throws
    // std::runtime_error when it cannot. clock times the cursor's blink.
    WindowView(const px::CodePageFont& font, con::Clock& clock);
    ~WindowView() override;
    WindowView(const WindowView&) = delete;
    WindowView& operator=(const WindowView&) = delete;

    // The programs' display.
    void show(const con::Frame& frame) override;
    void bell() override {}

    // Brings the cursor's blink up to date; when it next changes (monotonic), or
    // nothing while no cursor shows.
    std::optional<con::Micros> tick();
    // Draws the whole window again (after a resize, an expose, full screen).
    void redrawAll();
    void toggleFullScreen();
    // Gone from the desktop at once, the programs' end still to come.
    void hide();

    // The page cell, and the point in it, under a point of the window, if any.
    std::optional<px::PagePoint> pointAt(int x, int y) const;

    SDL_Window* sdl() const { return window_; }
    // The window's pixels as a BMP file, and its size.
    bool dump(const std::string& path, int& width, int& height) const;
    // Called after each frame shown (the test hook counts them).
    void onFrameShown(std::function<void()> f) { frameShown_ = std::move(f); }

private:
    void draw(bool all);
    std::uint32_t* target(int& pitch);
    void present(const px::Rect& r, bool all);

    con::Clock& clock_;
    const con::Micros start_;
    SDL_Window* window_ = nullptr;
    px::Raster raster_;
    std::unique_ptr<px::Scaler> scaler_;
    con::Frame frame_;
    bool cursorOn_ = true;
    std::vector<std::uint32_t> shadow_;  // when the window's pixels are not 32-bit RGB
    int windowedWidth_ = 0, windowedHeight_ = 0;
    std::function<void()> frameShown_;
};

}  // namespace win
