// The page's keys: the browser's key events, queued by the page, mapped to the
// console's keys. A program that waits for a key suspends until one is typed or
// its deadline comes: the key wakes it at once, and nothing looks in between.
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
