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

// The status the window program ends with when the session ended from outside.
inline constexpr int STATUS_CLOSED = 0;         // the window closed, or asked to end
inline constexpr int STATUS_INTERRUPTED = 130;  // Ctrl+C, as SIGINT ends a terminal program

class WindowKeyboard : public con::Keyboard {
public:
    // endSignals: a descriptor that becomes readable when a signal asks the
    // window program to end (-1: none); hook: the test build's, or null.
    WindowKeyboard(WindowView& view, con::Clock& clock, int endSignals, WindowHook* hook);

    // Once the session has ended from outside: nothing, at once, and the console
    // ends the running program in order as at a hang-up (a won game's records
    // saved first).
    std::optional<con::Input> nextInput(con::Micros deadline) override;
    void discardPending() override;
    bool sessionEnded() override { return end_.has_value(); }

    // How the window program ends after an end from outside, if there was one.
    std::optional<int> endStatus() const { return end_; }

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
