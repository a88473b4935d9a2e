// The window's keys: SDL's key codes named for the pixel core's table, and what
// reaches the programs through it (the keypad with and without Num Lock, the
// left Alt, Control, and the keys whose characters come as text instead).
#include "window/sdlkeys.h"

#include <gtest/gtest.h>

#include <vector>

#include "pixels/keys.h"

namespace {

using con::Key;

struct Case {
    const char* name;
    SDL_Keycode key;
    Uint16 mod;
    std::vector<Key> keys;  // what the programs get
    bool makesText;         // the text input SDL makes as well is dropped
    bool named = true;      // false: the key's character comes as text input
};

class WindowKeys : public testing::TestWithParam<Case> {};

TEST_P(WindowKeys, ReachThePrograms) {
    const Case& c = GetParam();
    const auto named = win::nameOf(c.key, c.mod);
    ASSERT_EQ(named.has_value(), c.named);
    if (!named) return;
    EXPECT_EQ(named->makesText, c.makesText);
    const px::KeyAction a = px::mapKey(named->press());
    EXPECT_EQ(a.keys, c.keys);
}

const Key UP = Key::scan(con::SCAN_UP), DOWN = Key::scan(con::SCAN_DOWN), LEFT = Key::scan(con::SCAN_LEFT);

INSTANTIATE_TEST_SUITE_P(
    Keys, WindowKeys,
    testing::Values(Case{"Up", SDLK_UP, KMOD_NONE, {UP}, false},
                    Case{"ShiftDown", SDLK_DOWN, KMOD_LSHIFT, {DOWN}, false},
                    Case{"F1", SDLK_F1, KMOD_NONE, {Key::scan(59)}, false},
                    Case{"F10", SDLK_F10, KMOD_NONE, {Key::scan(68)}, false},
                    Case{"Return", SDLK_RETURN, KMOD_NONE, {Key::character(13)}, false},
                    Case{"KeypadEnter", SDLK_KP_ENTER, KMOD_NUM, {Key::character(13)}, false},
                    Case{"Escape", SDLK_ESCAPE, KMOD_NONE, {Key::character(27)}, false},
                    Case{"Backspace", SDLK_BACKSPACE, KMOD_NONE, {Key::character(8)}, false},
                    Case{"ShiftTab", SDLK_TAB, KMOD_RSHIFT, {Key::scan(con::SCAN_BACKTAB)}, false},
                    // The keypad: digits with Num Lock (SDL types them too), arrows without.
                    Case{"Keypad2WithNumLock", SDLK_KP_2, KMOD_NUM, {Key::character('2')}, true},
                    Case{"Keypad8WithoutNumLock", SDLK_KP_8, KMOD_NONE, {UP}, false},
                    Case{"Keypad4WithoutNumLock", SDLK_KP_4, KMOD_LSHIFT, {LEFT}, false},
                    Case{
                        "Keypad5WithoutNumLock", SDLK_KP_5, KMOD_NONE, {Key::scan(con::SCAN_KEYPAD5)}, false},
                    Case{"KeypadPlus", SDLK_KP_PLUS, KMOD_NONE, {Key::character('+')}, true},
                    // The left Alt: digits are F1-F10 (Alt+2 peeks), letters Esc and the letter.
                    Case{"LeftAltTwo", SDLK_2, KMOD_LALT, {Key::scan(60)}, true},
                    Case{"LeftAltZero", SDLK_0, KMOD_LALT, {Key::scan(68)}, true},
                    Case{"LeftAltX", SDLK_x, KMOD_LALT, {Key::character(27), Key::character('x')}, true},
                    Case{"CtrlA", SDLK_a, KMOD_LCTRL, {Key::character(1)}, false},
                    // Characters typed come as text input, in the player's layout.
                    Case{"Two", SDLK_2, KMOD_NONE, {}, false, false},
                    Case{"RightAltIsAltGr", SDLK_q, KMOD_RALT, {}, false, false},
                    Case{"ShiftA", SDLK_a, KMOD_LSHIFT, {}, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WindowKeys, F11AltReturnAndCtrlCAreTheWindowsOwn) {
    EXPECT_EQ(px::mapKey(win::nameOf(SDLK_F11, KMOD_NONE)->press()).kind, px::KeyAction::TOGGLE_FULLSCREEN);
    EXPECT_EQ(px::mapKey(win::nameOf(SDLK_RETURN, KMOD_LALT)->press()).kind,
              px::KeyAction::TOGGLE_FULLSCREEN);
    EXPECT_EQ(px::mapKey(win::nameOf(SDLK_c, KMOD_RCTRL)->press()).kind, px::KeyAction::INTERRUPT);
}

}  // namespace
