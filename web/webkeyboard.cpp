/*
 * Feeds the console one input per call: keys left over from the last mapping go first, then the
 * page is asked for an event, and the wait starts only when it has none.
 */
#include "web/webkeyboard.h"

#include <algorithm>

#include "pixels/keys.h"
#include "web/glue.h"

namespace web {

std::optional<con::Input> WebKeyboard::nextInput(con::Micros deadline) {
    for (;;) {
        if (!mapped_.empty()) {
            const con::Key key = mapped_.front();
            mapped_.pop_front();
            return key;
        }
        if (pageChanged_ && pageChanged_()) return std::nullopt;
        char name[32];
        int press[5];
        // Zero or more means a key with its modifier bits; a negative other than -2 and -3 falls
        // through to the deadline check.
        const int modifiers = tm_take_input(name, sizeof name, press);
        if (modifiers == -2)
            return con::Press{press[0], press[1], static_cast<std::uint8_t>(press[2]), press[3], press[4]};
        if (modifiers == -3) return con::Input::playerLeft();
        if (modifiers >= 0) {
            // Full screen is the page's own business; Ctrl+C, which would end the
            // programs in a terminal, ends nothing in a page.
            const px::KeyAction action =
                px::mapKey({name, (modifiers & 1) != 0, (modifiers & 2) != 0, (modifiers & 4) != 0});
            if (action.kind == px::KeyAction::KEYS)
                mapped_.insert(mapped_.end(), action.keys.begin(), action.keys.end());
            continue;
        }
        const con::Micros now = clock_.now();
        // Tested after the take, so a deadline already past still yields input that is waiting.
        if (now >= deadline) return std::nullopt;
        // Microseconds become milliseconds with the fraction kept: 1500 left waits 1.5.
        tm_wait_for_key(static_cast<double>(deadline - now) / 1000.0);
    }
}

void WebKeyboard::discardPending() {
    tm_drop_keys();
}

}  // namespace web
