// A control line for tests and the benchmark, off unless TESSELMORAVINE_WINDOW_CONTROL
// names an open file descriptor (a socket). It reads commands, one a line:
//   key MODS NAME   a key pressed and released: NAME as SDL names it ("Up",
//                   "Keypad 8", "F11"), MODS "-" or a comma list of shift, ctrl,
//                   alt, num
//   text TEXT       typed text (UTF-8)
//   close           the window's close button
//   size W H        the window resized
//   dump PATH       the window's pixels as a BMP file; answers
//                   "dumped W H" with the window's size
//   watch           from now on "frame N" after each frame shown
// Keys and the close button go into SDL's event queue, so they take the same way
// as the player's.
#pragma once

#include <SDL.h>

#include <functional>
#include <string>

namespace win {

class Control {
public:
    // What a dump needs: the window surface as it is shown.
    using DumpFn = std::function<bool(const std::string& path, int& width, int& height)>;

    Control(SDL_Window* window, DumpFn dump);
    ~Control();
    int fd() const { return fd_; }  // -1 when off

    // Reads and carries out the commands waiting; false when the line closed.
    bool service();
    void frameShown();

private:
    void command(const std::string& line);
    void reply(const std::string& line);

    SDL_Window* window_;
    DumpFn dump_;
    int fd_ = -1;
    std::string in_;
    bool watching_ = false;
    long frames_ = 0;
};

}  // namespace win
