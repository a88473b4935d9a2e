// SDL's key events named the way the pixel core's key table reads them, so the
// window's keys go through the same table as the page's.
#pragma once

#include <SDL_keycode.h>

#include <optional>
#include <string>

#include "pixels/keys.h"

namespace win {

struct NamedKey {
    std::string key;  // as px::PressedKey::key
    bool shift = false, ctrl = false, alt = false;
    // SDL also makes text input of this key (the keypad's digits and signs, the
    // left Alt with a character), which this key already delivers.
    bool makesText = false;
    px::PressedKey press() const { return {key, shift, ctrl, alt}; }
    bool operator==(const NamedKey&) const = default;
};

// The key's name; nothing for keys whose character comes as text input instead
// (so the keyboard layout is the player's) and keys without a use.
std::optional<NamedKey> nameOf(SDL_Keycode key, Uint16 mod);

}  // namespace win
