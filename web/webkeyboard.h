// The page's keys and pointer presses: the browser's events, queued by the page,
// as the console's keys and page-cell presses. A program that waits suspends until
// one comes or its deadline does: the key wakes it at once, nothing looks in between.
#pragma once

#include "console/platform.h"

namespace web {

class WebDisplay;

class WebKeyboard : public con::Keyboard {
public:
    WebKeyboard(con::Clock& clock, WebDisplay& display) : clock_(clock), display_(display) {}
    std::optional<con::Input> nextInput(con::Micros deadline) override;
    void discardPending() override;

private:
    con::Clock& clock_;
    WebDisplay& display_;
};

}  // namespace web
