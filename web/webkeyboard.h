// The page's keys and pointer presses: the browser's events, queued by the page,
// as the console's keys and page-cell presses; and the page going out of sight. A program that waits suspends
// until one comes or its deadline does: the key wakes it at once, nothing looks in between.
#pragma once

#include <deque>
#include <functional>

#include "console/platform.h"

namespace web {

class WebKeyboard : public con::Keyboard {
public:
    explicit WebKeyboard(con::Clock& clock) : clock_(clock) {}
    std::optional<con::Input> nextInput(con::Micros deadline) override;
    void discardPending() override;
    // A change the page made that the program must show at once (its settings
    // control): looked at before each input and after each wake, and when true
    // the wait ends early so that the console draws the screen again.
    void onPageChange(std::function<bool()> changed) { pageChanged_ = std::move(changed); }

private:
    con::Clock& clock_;
    std::deque<con::Key> mapped_;  // the rest of a key that makes several
    std::function<bool()> pageChanged_;
};

}  // namespace web
