// Keys as front ends name them, to the console's keys: the table a player's key
// goes through in the window and in the page.
#include "pixels/keys.h"

#include <gtest/gtest.h>

#include "console/platform.h"
#include "pixels/cursor.h"

namespace {

using con::Key;
using px::KeyAction;
using px::PressedKey;

// One row of the table. The flags after the key's name are Shift, Control and left Alt in that
// order, and rows leave out trailing ones that are not held.
struct Mapping {
    PressedKey press;
    // Left as {} for a press that must give the console nothing, such as F13 or Ctrl+2.
    KeyAction action;
};

// Takes the vector by value and moves it into the action. The order of the keys matters: Alt+x has
// to be 27 and then 'x'.
KeyAction keys(std::vector<Key> k) {
    return {KeyAction::KEYS, std::move(k)};
}
KeyAction scan(std::uint8_t s) {
    return keys({Key::scan(s)});
}
KeyAction character(std::uint8_t c) {
    return keys({Key::character(c)});
}

class KeyTable : public testing::TestWithParam<Mapping> {};

TEST_P(KeyTable, MapsThePressToTheConsolesKeys) {
    EXPECT_EQ(px::mapKey(GetParam().press), GetParam().action);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyTable,
    testing::Values(
        Mapping{{"ArrowUp"}, scan(con::SCAN_UP)}, Mapping{{"ArrowDown"}, scan(con::SCAN_DOWN)},
        Mapping{{"ArrowLeft"}, scan(con::SCAN_LEFT)}, Mapping{{"ArrowRight", true}, scan(con::SCAN_RIGHT)},
        Mapping{{"F1"}, scan(59)}, Mapping{{"F2"}, scan(60)}, Mapping{{"F9"}, scan(67)},
        Mapping{{"F10"}, scan(68)}, Mapping{{"F12"}, scan(con::SCAN_F12)}, Mapping{{"F13"}, {}},
        Mapping{{"F"}, character('F')}, Mapping{{"Home"}, scan(con::SCAN_HOME)},
        Mapping{{"End"}, scan(con::SCAN_END)}, Mapping{{"PageUp"}, scan(con::SCAN_PGUP)},
        Mapping{{"PageDown"}, scan(con::SCAN_PGDN)}, Mapping{{"Insert"}, scan(con::SCAN_INS)},
        Mapping{{"Delete"}, scan(con::SCAN_DEL)},
        Mapping{{"Clear"}, scan(con::SCAN_KEYPAD5)},  // the keypad's 5 without Num Lock
        Mapping{{"Enter"}, character(13)}, Mapping{{"Escape"}, character(27)},
        Mapping{{"Backspace"}, character(8)}, Mapping{{"Tab"}, character(9)},
        Mapping{{"Tab", true}, scan(con::SCAN_BACKTAB)},
        // Characters as typed, in code page 437.
        Mapping{{"2"}, character('2')}, Mapping{{"A", true}, character('A')}, Mapping{{"é"}, character(0x82)},
        Mapping{{"€"}, {}}, Mapping{{"Shift"}, {}}, Mapping{{"Unidentified"}, {}},
        // The left Alt: a digit is its function key, a letter comes after Esc.
        Mapping{{"1", false, false, true}, scan(59)}, Mapping{{"0", false, false, true}, scan(68)},
        Mapping{{"x", false, false, true}, keys({Key::character(27), Key::character('x')})},
        Mapping{{"-", false, false, true}, {}},
        // Control with a letter: its control character; Ctrl+C interrupts.
        Mapping{{"a", false, true}, character(1)}, Mapping{{"Z", true, true}, character(26)},
        Mapping{{"c", false, true}, {KeyAction::INTERRUPT, {}}}, Mapping{{"2", false, true}, {}},
        // Upper case as well: Ctrl+Shift+C, and Ctrl+C with Caps Lock on.
        Mapping{{"C", true, true}, {KeyAction::INTERRUPT, {}}},
        Mapping{{"C", false, true}, {KeyAction::INTERRUPT, {}}},
        // The window's own keys.
        Mapping{{"F11"}, {KeyAction::TOGGLE_FULLSCREEN, {}}},
        Mapping{{"Enter", false, false, true}, {KeyAction::TOGGLE_FULLSCREEN, {}}}));

TEST(TypedText, IsTheKeysOfItsCodePageCharactersWithOthersDropped) {
    EXPECT_EQ(px::keysOfText("2"), std::vector<Key>{Key::character('2')});
    // The é is two bytes of UTF-8 but one key, 0x82. The euro sign has no place in code page 437
    // and the byte 0xff is never valid UTF-8; the single '?' expected is the typed one, so neither
    // may turn into a question mark.
    EXPECT_EQ(px::keysOfText("aé€?\xff"),
              (std::vector<Key>{Key::character('a'), Key::character(0x82), Key::character('?')}));
    EXPECT_TRUE(px::keysOfText("").empty());
}

TEST(CursorPhase, ShowsForEightFramesOf70HzThenHidesForEight) {
    // Integer division cuts this to 114285 microseconds. The second change is expected at twice
    // the cut value, 228570, not at sixteen frames rounded once, 228571.
    constexpr con::Micros phase = 8 * 1'000'000 / 70;
    EXPECT_TRUE(px::cursorPhaseOn(0));
    EXPECT_TRUE(px::cursorPhaseOn(phase - 1));
    EXPECT_FALSE(px::cursorPhaseOn(phase));
    EXPECT_TRUE(px::cursorPhaseOn(2 * phase));
    EXPECT_EQ(px::nextCursorChange(0), phase);
    // A time exactly on a change gives the following one, so the result is always later than the
    // time passed here.
    EXPECT_EQ(px::nextCursorChange(phase), 2 * phase);
    EXPECT_EQ(px::nextCursorChange(phase + 5), 2 * phase);
}

}  // namespace
