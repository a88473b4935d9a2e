#include "hosted/handoverkeyboard.h"

namespace con::hosted {

HandoverKeyboard::HandoverKeyboard(Keyboard& machine, const std::vector<Key>& handed)
    : machine_(machine), handed_(handed.begin(), handed.end()) {
    // A deadline in the past only looks: what has come in already, nothing more.
    while (auto input = machine_.nextInput(0))
        if (input->isKey()) handed_.push_back(input->key);
}

std::optional<Input> HandoverKeyboard::nextInput(Micros deadline) {
    if (handed_.empty()) return machine_.nextInput(deadline);
    Key key = handed_.front();
    handed_.pop_front();
    return key;
}

void HandoverKeyboard::discardPending() {
    handed_.clear();
    machine_.discardPending();
}

}  // namespace con::hosted
