// Keys as a front end describes them, to the console's keys. A front end names
// a pressed key as the browser's KeyboardEvent.key does ("ArrowUp", "F1",
// "Enter", "Escape", "Home", "Clear" for the keypad's 5 without Num Lock, or the
// character the key types, "a", "2", "é"), with the modifiers held; the SDL
// window and the page both translate into this, so a key does the same in both.
#pragma once

#include <string_view>
#include <vector>

#include "console/platform.h"

namespace px {

struct PressedKey {
    std::string_view key;  // a key name, or the character typed (UTF-8)
    bool shift = false, ctrl = false;
    bool alt = false;  // the left Alt (the right one may be AltGr, which types characters)
};

struct KeyAction {
    enum Kind {
        NONE,               // nothing for the programs
        KEYS,               // keys for the programs
        TOGGLE_FULLSCREEN,  // F11 and Alt+Return
        INTERRUPT,          // Ctrl+C: ends the programs as an interrupt does in a terminal
    } kind = NONE;
    std::vector<con::Key> keys;
    bool operator==(const KeyAction&) const = default;
};

// What a key press does. Return is 13, Backspace 8, Tab 9 (Shift+Tab the back
// tab), the arrows, Home, End, Page Up/Down, Insert, Delete and F1-F10, F12 their
// scan codes; Control with a letter its control character; the left Alt with a
// digit F1 ... F10 (Alt+0 F10), with a letter Esc and the letter, as terminals
// send it; a character of code page 437 its code; anything else nothing.
KeyAction mapKey(const PressedKey& press);

// Typed text (UTF-8) as the keys of its code page 437 characters; characters
// the code page lacks are dropped.
std::vector<con::Key> keysOfText(std::string_view utf8);

}  // namespace px
