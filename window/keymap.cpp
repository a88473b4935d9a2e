// The key table.
#include "window/keymap.h"

#include <vterm_keycodes.h>

namespace win {

namespace {

int modifiersOf(Uint16 mod) {
    int m = 0;
    if (mod & KMOD_SHIFT) m |= VTERM_MOD_SHIFT;
    if (mod & KMOD_ALT) m |= VTERM_MOD_ALT;
    if (mod & KMOD_CTRL) m |= VTERM_MOD_CTRL;
    return m;
}

KeyAction key(int vtermKey, Uint16 mod, bool makesText = false) {
    return {KeyAction::KEY, vtermKey, 0, modifiersOf(mod), makesText};
}

// The keypad: its own keys with Num Lock on (libvterm sends them in the keypad
// mode the program chose), the cursor keys printed on them with Num Lock off.
KeyAction keypad(SDL_Keycode k, Uint16 mod) {
    const bool numLock = (mod & KMOD_NUM) != 0;
    struct Entry {
        SDL_Keycode sdl;
        int withNumLock, without;
    };
    static constexpr Entry TABLE[] = {
        {SDLK_KP_0, VTERM_KEY_KP_0, VTERM_KEY_INS},      {SDLK_KP_1, VTERM_KEY_KP_1, VTERM_KEY_END},
        {SDLK_KP_2, VTERM_KEY_KP_2, VTERM_KEY_DOWN},     {SDLK_KP_3, VTERM_KEY_KP_3, VTERM_KEY_PAGEDOWN},
        {SDLK_KP_4, VTERM_KEY_KP_4, VTERM_KEY_LEFT},     {SDLK_KP_5, VTERM_KEY_KP_5, VTERM_KEY_NONE},
        {SDLK_KP_6, VTERM_KEY_KP_6, VTERM_KEY_RIGHT},    {SDLK_KP_7, VTERM_KEY_KP_7, VTERM_KEY_HOME},
        {SDLK_KP_8, VTERM_KEY_KP_8, VTERM_KEY_UP},       {SDLK_KP_9, VTERM_KEY_KP_9, VTERM_KEY_PAGEUP},
        {SDLK_KP_PERIOD, VTERM_KEY_KP_PERIOD, VTERM_KEY_DEL},
    };
    for (const Entry& e : TABLE)
        if (e.sdl == k) {
            if (numLock) return key(e.withNumLock, mod, true);
            if (e.without == VTERM_KEY_NONE) return {};
            return key(e.without, mod);
        }
    switch (k) {
        case SDLK_KP_ENTER: return key(VTERM_KEY_KP_ENTER, mod);
        case SDLK_KP_PLUS: return key(VTERM_KEY_KP_PLUS, mod, true);
        case SDLK_KP_MINUS: return key(VTERM_KEY_KP_MINUS, mod, true);
        case SDLK_KP_MULTIPLY: return key(VTERM_KEY_KP_MULT, mod, true);
        case SDLK_KP_DIVIDE: return key(VTERM_KEY_KP_DIVIDE, mod, true);
        default: return {};
    }
}

}  // namespace

KeyAction mapKey(SDL_Keycode k, Uint16 mod) {
    switch (k) {
        case SDLK_F11: return {KeyAction::TOGGLE_FULLSCREEN};
        case SDLK_RETURN:
            if (mod & KMOD_ALT) return {KeyAction::TOGGLE_FULLSCREEN};
            return key(VTERM_KEY_ENTER, mod);
        case SDLK_ESCAPE: return key(VTERM_KEY_ESCAPE, mod);
        case SDLK_TAB: return key(VTERM_KEY_TAB, mod);
        case SDLK_BACKSPACE: return key(VTERM_KEY_BACKSPACE, mod);
        case SDLK_UP: return key(VTERM_KEY_UP, mod);
        case SDLK_DOWN: return key(VTERM_KEY_DOWN, mod);
        case SDLK_LEFT: return key(VTERM_KEY_LEFT, mod);
        case SDLK_RIGHT: return key(VTERM_KEY_RIGHT, mod);
        case SDLK_INSERT: return key(VTERM_KEY_INS, mod);
        case SDLK_DELETE: return key(VTERM_KEY_DEL, mod);
        case SDLK_HOME: return key(VTERM_KEY_HOME, mod);
        case SDLK_END: return key(VTERM_KEY_END, mod);
        case SDLK_PAGEUP: return key(VTERM_KEY_PAGEUP, mod);
        case SDLK_PAGEDOWN: return key(VTERM_KEY_PAGEDOWN, mod);
        default: break;
    }
    if (k >= SDLK_F1 && k <= SDLK_F10) return key(VTERM_KEY_FUNCTION(1 + (k - SDLK_F1)), mod);
    if (k == SDLK_F12) return key(VTERM_KEY_FUNCTION(12), mod);
    const KeyAction pad = keypad(k, mod);
    if (pad.kind != KeyAction::NONE || (k >= SDLK_KP_DIVIDE && k <= SDLK_KP_PERIOD)) return pad;
    // Control with a letter makes its control character (Ctrl+C interrupts).
    if ((mod & KMOD_CTRL) && k >= SDLK_a && k <= SDLK_z)
        return {KeyAction::CHARACTER, 0, static_cast<char32_t>(k), modifiersOf(mod) & VTERM_MOD_CTRL};
    // The left Alt with a letter or digit is Esc and the character, as terminals
    // send it (the programs take Alt+1 ... Alt+0 for F1 ... F10); the text input
    // the key makes as well is not sent again. (The right Alt may be AltGr.)
    if ((mod & KMOD_LALT) && ((k >= SDLK_a && k <= SDLK_z) || (k >= SDLK_0 && k <= SDLK_9)))
        return {KeyAction::CHARACTER, 0, static_cast<char32_t>(k), VTERM_MOD_ALT, true};
    // Every other typed character arrives as text input.
    return {};
}

}  // namespace win
