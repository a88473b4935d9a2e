// The programs' keyboard in the window: SDL's key, text and mouse events made
// into the console's keys and page-cell presses, and the one place the window
// waits, so it also keeps the window alive meanwhile (resizes, exposes, the
// cursor's blink, full screen) and sees the session end from outside: the
// window closed, Ctrl+C, or a signal asking the window program to end.
#pragma once

#include <SDL.h>

#include <deque>
#include <optional>

#include "console/platform.h"
#include "window/hook.h"
#include "window/view.h"

namespace win {

// Thrown out of the keyboard when the session has ended from outside, with the
// status the window program ends with; it unwinds the running program as a
// hang-up ends a terminal program, its files closed on the way.
struct SessionEnded {
    int status;
};

inline constexpr int STATUS_CLOSED = 0;        // the window closed, or asked to end
inline constexpr int STATUS_INTERRUPTED = 130;  // Ctrl+C, as SIGINT ends a terminal program

class WindowKeyboard : public con::Keyboard {
public:
    // endSignals: a descriptor that becomes readable when a signal asks the
    // window program to end (-1: none); hook: the test build's, or null.
    WindowKeyboard(WindowView& view, con::Clock& clock, int endSignals, WindowHook* hook);

    std::optional<con::Input> nextInput(con::Micros deadline) override;
    void discardPending() override;

    // Whether the session has ended from outside, for good.
    bool ended() const { return end_.has_value(); }

private:
    void pump();
    void handle(const SDL_Event& e);
    void sleep(con::Micros until);

    WindowView& view_;
    con::Clock& clock_;
    int endSignals_;
    WindowHook* hook_;
    int displayFd_ = -1;
    bool pollDisplay_ = false;
    std::deque<con::Input> inputs_;
    bool dropText_ = false;
    std::optional<int> end_;
};

}  // namespace win
