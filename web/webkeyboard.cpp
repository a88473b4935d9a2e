#include "web/webkeyboard.h"

#include <algorithm>

#include "web/glue.h"
#include "web/interim.h"

namespace web {

std::optional<con::Input> WebKeyboard::nextInput(con::Micros deadline) {
    for (;;) {
        char name[32];
        int press[3];
        const int modifiers = tm_take_input(name, sizeof name, press);
        if (modifiers == -2) {
            return con::Press{press[0], press[1], static_cast<std::uint8_t>(press[2])};
        }
        if (modifiers >= 0) {
            if (auto key = interim::mapKey(name, modifiers)) return *key;
            continue;  // a key the programs have no use for
        }
        const con::Micros now = clock_.now();
        if (now >= deadline) return std::nullopt;
        tm_wait_for_key(static_cast<double>(deadline - now) / 1000.0);
    }
}

void WebKeyboard::discardPending() {
    tm_drop_keys();
}

}  // namespace web
