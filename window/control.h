// A control line for tests and the benchmark, built only into the test build's
// window program, and there off unless TESSELMORAVINE_WINDOW_CONTROL names an open
// file descriptor (a socket). It reads commands, one a line:
//   key MODS NAME   a key pressed and released: NAME as SDL names it ("Up",
//                   "Keypad 8", "F11"), MODS "-" or a comma list of shift, ctrl,
//                   alt, num
//   text TEXT       typed text (UTF-8)
//   press X Y       the left mouse button pressed and released at window pixel X, Y
//   close           the window's close button
//   size W H        the window resized
//   dump PATH       the window's pixels as a BMP file; answers
//                   "dumped W H" with the window's size
//   watch           from now on "frame N" after each frame shown
// Keys, presses and the close button go into SDL's event queue, so they take the
// same way as the player's.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "window/hook.h"
#include "window/view.h"

namespace win {

class Control : public WindowHook {
public:
    Control(WindowView& view, int fd);
    ~Control() override;
    int fd() const override { return fd_; }  // -1 once the line closed

    // Reads and carries out the commands waiting.
    void service() override;
    void frameShown() override;

private:
    void command(const std::string& line);
    void reply(const std::string& line);

    WindowView& view_;
    SDL_Window* window_;
    int fd_ = -1;
    std::string in_;
    bool watching_ = false;
    long frames_ = 0;
};

// The control line TESSELMORAVINE_WINDOW_CONTROL names, or none.
std::unique_ptr<WindowHook> controlFromEnvironment(WindowView& view);

}  // namespace win
