// The keyboard a hosted program reads: first the keys the previous program left
// unread, then the machine's. Dropping pending keys drops both, as flushing a
// terminal's input drops what the previous process left in it. Presses the
// machine holds when the program starts were aimed at the previous program's
// screen, so they are dropped (the keys among them kept), as the terminal does.
#pragma once

#include <deque>
#include <vector>

#include "console/platform.h"

namespace con::hosted {

class HandoverKeyboard : public Keyboard {
public:
    HandoverKeyboard(Keyboard& machine, const std::vector<Key>& handed);
    std::optional<Input> nextInput(Micros deadline) override;
    void discardPending() override;
    // The machine's session is every program's: when it ends, the running one ends.
    bool sessionEnded() override { return machine_.sessionEnded(); }

private:
    Keyboard& machine_;
    std::deque<Key> handed_;
};

}  // namespace con::hosted
