// The keyboard a hosted program reads: first the keys the previous program left
// unread, then the machine's. Dropping pending keys drops both, as flushing a
// terminal's input drops what the previous process left in it.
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

private:
    Keyboard& machine_;
    std::deque<Key> handed_;
};

}  // namespace con::hosted
