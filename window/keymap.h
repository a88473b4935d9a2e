// Keys of the window to what the programs' terminal is told: a libvterm key, a
// character with modifiers, the full-screen toggle, or nothing (typed characters
// come as text input instead, so the keyboard layout is the player's).
#pragma once

#include <SDL_keycode.h>

namespace win {

struct KeyAction {
    enum Kind { NONE, KEY, CHARACTER, TOGGLE_FULLSCREEN } kind = NONE;
    int vtermKey = 0;       // KEY: a VTermKey
    char32_t character = 0; // CHARACTER
    int modifiers = 0;      // VTermModifier bits
    // The key also makes text input (the keypad's digits and signs, Alt with a
    // character), which the key has already delivered and must not be sent again.
    bool makesText = false;
    bool operator==(const KeyAction&) const = default;
};

KeyAction mapKey(SDL_Keycode key, Uint16 mod);

}  // namespace win
