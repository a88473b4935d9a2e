// The real terminal: the screen (con::Display) and the keys (con::Keyboard) over
// the controlling tty in raw mode, with terminfo for its capabilities, our own
// renderer and key decoder, and the terminal restored on every way out.
#pragma once

#include <deque>
#include <optional>
#include <stdexcept>
#include <string>

#include "console/platform.h"
#include "terminal/handover.h"
#include "terminal/renderer.h"
#include "terminal/timedkeydecoder.h"

namespace con {

// The terminal cannot be used (not a tty, no terminfo entry, no cursor addressing).
class TerminalUnusable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Terminal : public Display, public Keyboard {
public:
    // Takes the controlling terminal: raw mode (signal keys kept), the alternate
    // screen (unless the previous program left it there), keypad transmit, cursor
    // hidden, mouse reporting where the terminal can. Keys the previous program
    // handed over come first.
    explicit Terminal(Clock& clock);
    ~Terminal() override;
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    void show(const Frame& frame) override;
    void bell() override;
    bool showsColour() const override { return renderer_.showsColour(); }
    std::optional<Input> nextInput(Micros deadline) override;
    void discardPending() override;
    bool sessionEnded() override;

    // Around execv: mouse reporting, colours and keypad reset, with the alternate screen, the hidden
    // cursor and the tty's raw mode kept; the tty modes to restore at the very end
    // go to the next program in the environment. takeBack undoes it when the exec failed.
    void handOver();
    void takeBack();
    // Keys handed over but not yet delivered, and bytes not yet decoded.
    PendingInput undelivered() const;
    // Restores everything: modes, cursor, main screen.
    void restore();

    // What stood in for a missing terminfo entry, and the fix, for the end; or "".
    std::string fallbackNote() const { return con::fallbackNote(caps_); }
    // Every frame drawn whole (the benchmark's naive baseline).
    void setFullRedraw(bool on) { renderer_.setFullRedraw(on); }

private:
    void serviceSignals();
    void readSize(int& rows, int& cols) const;
    void redraw();
    void writeAll(const std::string& bytes);
    bool readInput();
    void dropStalePresses();

    Clock& clock_;
    int fd_ = -1;
    int wakePipe_[2] = {-1, -1};
    bool hungUp_ = false;  // the tty has gone: nothing more is read or written
    TermCaps caps_;
    Renderer renderer_;
    TimedKeyDecoder decoder_;
    std::deque<Key> handed_;
    std::optional<Frame> lastFrame_;
    std::string mouseOn_, mouseOff_;  // empty where the terminal cannot report the mouse
};

}  // namespace con
