// SDL key codes to key names.
#include "window/sdlkeys.h"

#include <string_view>

namespace win {

namespace {

struct Entry {
    SDL_Keycode sdl;
    const char* name;
};

// clang-format off
constexpr Entry NAMED[] = {
    {SDLK_RETURN, "Enter"},     {SDLK_KP_ENTER, "Enter"},       {SDLK_ESCAPE, "Escape"},
    {SDLK_TAB, "Tab"},          {SDLK_BACKSPACE, "Backspace"},  {SDLK_UP, "ArrowUp"},
    {SDLK_DOWN, "ArrowDown"},   {SDLK_LEFT, "ArrowLeft"},       {SDLK_RIGHT, "ArrowRight"},
    {SDLK_INSERT, "Insert"},    {SDLK_DELETE, "Delete"},        {SDLK_HOME, "Home"},
    {SDLK_END, "End"},          {SDLK_PAGEUP, "PageUp"},        {SDLK_PAGEDOWN, "PageDown"},
    {SDLK_F1, "F1"},            {SDLK_F2, "F2"},                {SDLK_F3, "F3"},
    {SDLK_F4, "F4"},            {SDLK_F5, "F5"},                {SDLK_F6, "F6"},
    {SDLK_F7, "F7"},            {SDLK_F8, "F8"},                {SDLK_F9, "F9"},
    {SDLK_F10, "F10"},          {SDLK_F11, "F11"},              {SDLK_F12, "F12"},
};
// clang-format on

// The keypad: its characters with Num Lock on, the cursor keys printed on it
// with Num Lock off (the 5 is "Clear", as browsers name it).
struct KeypadEntry {
    SDL_Keycode sdl;
    const char* withNumLock;
    const char* without;
};

// clang-format off
constexpr KeypadEntry KEYPAD[] = {
    {SDLK_KP_0, "0", "Insert"},   {SDLK_KP_1, "1", "End"},       {SDLK_KP_2, "2", "ArrowDown"},
    {SDLK_KP_3, "3", "PageDown"}, {SDLK_KP_4, "4", "ArrowLeft"}, {SDLK_KP_5, "5", "Clear"},
    {SDLK_KP_6, "6", "ArrowRight"}, {SDLK_KP_7, "7", "Home"},    {SDLK_KP_8, "8", "ArrowUp"},
    {SDLK_KP_9, "9", "PageUp"},   {SDLK_KP_PERIOD, ".", "Delete"}, {SDLK_KP_PLUS, "+", "+"},
    {SDLK_KP_MINUS, "-", "-"},    {SDLK_KP_MULTIPLY, "*", "*"},  {SDLK_KP_DIVIDE, "/", "/"},
};
// clang-format on

}  // namespace

std::optional<NamedKey> nameOf(SDL_Keycode k, Uint16 mod) {
    NamedKey n;
    n.shift = (mod & KMOD_SHIFT) != 0;
    n.ctrl = (mod & KMOD_CTRL) != 0;
    // The right Alt may be AltGr, which types characters.
    n.alt = (mod & KMOD_LALT) != 0;
    for (const Entry& e : NAMED)
        if (e.sdl == k) {
            n.key = e.name;
            return n;
        }
    for (const KeypadEntry& e : KEYPAD)
        if (e.sdl == k) {
            const bool character = (mod & KMOD_NUM) || std::string_view(e.withNumLock) == e.without;
            n.key = character ? e.withNumLock : e.without;
            n.makesText = character;
            return n;
        }
    const bool letter = k >= SDLK_a && k <= SDLK_z, digit = k >= SDLK_0 && k <= SDLK_9;
    // Control with a letter, and the left Alt with a letter or digit: the key's
    // own character (its text input, if any, is not sent again).
    if ((n.ctrl && letter) || (n.alt && (letter || digit))) {
        n.key = std::string(1, static_cast<char>(k));
        n.makesText = n.alt;
        return n;
    }
    // Every other typed character arrives as text input.
    return std::nullopt;
}

}  // namespace win
