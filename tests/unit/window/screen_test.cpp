// The terminal screen behind the window (libvterm): what the programs write as
// cells and colours, the cursor, the changed cells; and keys, from the window's
// key table to the bytes the programs read, in the modes the programs set.
#include <gtest/gtest.h>
#include <vterm_keycodes.h>

#include <string>

#include "window/keymap.h"
#include "window/screen.h"

namespace {

// Drives a win::Screen with escape sequences and checks its cells, cursor and damage, and the
// bytes it sends back. The screen's callback appends those bytes to out, which is declared first
// so that it exists before the screen is built and outlives it. The callback holds this object's
// address, so the object must stay where it was made. Key tests go through win::mapKey first and
// hand its result to the screen; typed text goes to the screen directly.
struct Bytes {
    std::string out;
    win::Screen screen{[this](std::string_view b) { out.append(b); }};
};

// After the bytes are fed, the top left cell must hold ch in these colours, written as 0xRRGGBB:
// the direct colour 85;255;255 is 0x55FFFF.
struct Written {
    const char* name;
    const char* bytes;
    char32_t ch;
    win::Pixel fg, bg;
};

class Cells : public testing::TestWithParam<Written> {};

TEST_P(Cells, ShowTheCharacterInTheColoursThePageAskedFor) {
    Bytes b;
    b.screen.feed(GetParam().bytes);
    const win::Cell c = b.screen.cell(0, 0);
    EXPECT_EQ(static_cast<std::uint32_t>(c.ch), static_cast<std::uint32_t>(GetParam().ch));
    EXPECT_EQ(c.fg, GetParam().fg);
    EXPECT_EQ(c.bg, GetParam().bg);
}

// Palette colour 33 is 0xAA5500, and reverse moves it to the background with black on top. Bold
// turns colour 34 from 0x0000AA into 0x5555FF. The last case goes back to the first cell and
// overwrites the x.
INSTANTIATE_TEST_SUITE_P(
    Sgr, Cells,
    testing::Values(Written{"Untouched", "", U' ', 0xAAAAAA, 0x000000},
                    Written{"DefaultColours", "A", U'A', 0xAAAAAA, 0x000000},
                    Written{"DirectColour", "\x1b[38;2;85;255;255;48;2;170;85;0mA", U'A', 0x55FFFF, 0xAA5500},
                    Written{"PaletteBasics", "\x1b[31;44mA", U'A', 0xAA0000, 0x0000AA},
                    Written{"BrightAnsi", "\x1b[93;42mA", U'A', 0xFFFF55, 0x00AA00},
                    Written{"BoldBrightens", "\x1b[1;34mA", U'A', 0x5555FF, 0x000000},
                    Written{"Reverse", "\x1b[7;33mA", U'A', 0x000000, 0xAA5500},
                    Written{"BoxDrawingInUtf8", "\xe2\x95\xac", U'╬', 0xAAAAAA, 0x000000},
                    Written{"PositionedLast", "xyz\x1b[1;1H\x1b[38;2;255;85;85m\xe2\x96\x88", U'█', 0xFF5555, 0x000000}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScreenModel, TheCursorMovesShowsAndHidesAndItsCellsCountAsChanged) {
    Bytes b;
    // Damage left from the screen's creation is dropped here, so the next call reports the move
    // alone.
    b.screen.takeDamage();
    b.screen.feed("\x1b[18;13H");
    EXPECT_EQ(b.screen.cursorRow(), 17);
    EXPECT_EQ(b.screen.cursorCol(), 12);
    EXPECT_TRUE(b.screen.cursorVisible());
    // Sequences count from 1 and cells from 0, with bottom and right exclusive. One rectangle has
    // to cover both the cell the cursor left, 0,0, and the one it reached, 17,12.
    EXPECT_EQ(b.screen.takeDamage(), (win::CellRect{0, 0, 18, 13}));  // from 1,1 to 18,13
    b.screen.feed("\x1b[?25l");
    EXPECT_FALSE(b.screen.cursorVisible());
    EXPECT_EQ(b.screen.takeDamage(), (win::CellRect{17, 12, 18, 13}));
    // Taking the damage also clears it, so a second call with nothing fed between gives an empty
    // rectangle.
    EXPECT_EQ(b.screen.takeDamage(), (win::CellRect{}));
}

TEST(ScreenModel, OnlyTheWrittenCellsCountAsChanged) {
    Bytes b;
    // With the cursor hidden, its movement while abc is written should not widen the damage.
    b.screen.feed("\x1b[?25l\x1b[5;10H");
    b.screen.takeDamage();
    b.screen.feed("abc");
    const win::CellRect d = b.screen.takeDamage();
    EXPECT_EQ(d.top, 4);
    EXPECT_EQ(d.bottom, 5);
    EXPECT_EQ(d.left, 9);
    // The letters fill columns 9 to 11, so the exclusive end is at least 12; a wider report is
    // accepted.
    EXPECT_GE(d.right, 12);
    b.screen.feed("\x1b[2J");
    EXPECT_EQ(b.screen.takeDamage(), (win::CellRect{0, 0, 25, 40}));
}

TEST(ScreenModel, AQueryIsAnsweredToThePrograms) {
    Bytes b;
    // The position report counts from 1, so the reply repeats the row and column just set.
    b.screen.feed("\x1b[3;7H\x1b[6n");
    EXPECT_EQ(b.out, "\x1b[3;7R");
}

// A key as SDL reports it, the modes the program set first, and the bytes sent.
struct KeyCase {
    const char* name;
    SDL_Keycode key;
    Uint16 mod;
    const char* modes;  // what the program wrote before
    const char* bytes;
};

class Keys : public testing::TestWithParam<KeyCase> {};

TEST_P(Keys, BecomeTheBytesLibvtermMakesOfThem) {
    const KeyCase& k = GetParam();
    Bytes b;
    b.screen.feed(k.modes);
    // Anything the mode sequences made the screen send is dropped, leaving only the key's own
    // bytes.
    b.out.clear();
    const win::KeyAction a = win::mapKey(k.key, k.mod);
    // Any other kind of action sends nothing, which is what the cases with empty bytes expect.
    if (a.kind == win::KeyAction::KEY) b.screen.key(a.vtermKey, a.modifiers);
    else if (a.kind == win::KeyAction::CHARACTER) b.screen.character(a.character, a.modifiers);
    EXPECT_EQ(b.out, k.bytes);
}

constexpr const char* NORMAL = "";
// The first sequence switches the cursor keys, so Down sends ESC O B instead of ESC [ B; the
// second switches the keypad, so 2 with NumLock sends ESC O r instead of the digit.
constexpr const char* APPLICATION = "\x1b[?1h\x1b=";  // xterm's keypad-transmit mode

// Without NumLock the keypad's 8 and 4 act as Up and Left, while 5 sends nothing. Left Alt with a
// digit sends ESC and the digit, but right Alt with a digit sends nothing here. The literal is
// split after \x1b because a hex escape would otherwise take in the digit that follows.
INSTANTIATE_TEST_SUITE_P(
    Table, Keys,
    testing::Values(KeyCase{"Up", SDLK_UP, KMOD_NONE, NORMAL, "\x1b[A"},
                    KeyCase{"DownApplication", SDLK_DOWN, KMOD_NONE, APPLICATION, "\x1bOB"},
                    KeyCase{"Left", SDLK_LEFT, KMOD_NONE, NORMAL, "\x1b[D"},
                    KeyCase{"RightApplication", SDLK_RIGHT, KMOD_NONE, APPLICATION, "\x1bOC"},
                    KeyCase{"KeypadEightNoNumLock", SDLK_KP_8, KMOD_NONE, APPLICATION, "\x1bOA"},
                    KeyCase{"KeypadFourNoNumLock", SDLK_KP_4, KMOD_NONE, NORMAL, "\x1b[D"},
                    KeyCase{"KeypadTwoNumLockApplication", SDLK_KP_2, KMOD_NUM, APPLICATION, "\x1bOr"},
                    KeyCase{"KeypadTwoNumLockNormal", SDLK_KP_2, KMOD_NUM, NORMAL, "2"},
                    KeyCase{"KeypadEnterApplication", SDLK_KP_ENTER, KMOD_NUM, APPLICATION, "\x1bOM"},
                    KeyCase{"KeypadFiveNoNumLock", SDLK_KP_5, KMOD_NONE, APPLICATION, ""},
                    KeyCase{"F1", SDLK_F1, KMOD_NONE, APPLICATION, "\x1bOP"},
                    KeyCase{"F2", SDLK_F2, KMOD_NONE, NORMAL, "\x1bOQ"},
                    KeyCase{"F5", SDLK_F5, KMOD_NONE, NORMAL, "\x1b[15~"},
                    KeyCase{"F9", SDLK_F9, KMOD_NONE, NORMAL, "\x1b[20~"},
                    KeyCase{"F10", SDLK_F10, KMOD_NONE, NORMAL, "\x1b[21~"},
                    KeyCase{"Escape", SDLK_ESCAPE, KMOD_NONE, NORMAL, "\x1b"},
                    KeyCase{"Return", SDLK_RETURN, KMOD_NONE, NORMAL, "\r"},
                    KeyCase{"CtrlC", SDLK_c, KMOD_LCTRL, NORMAL, "\x03"},
                    KeyCase{"AltOneIsEscOne", SDLK_1, KMOD_LALT, NORMAL, "\x1b" "1"},
                    KeyCase{"AltZeroIsEscZero", SDLK_0, KMOD_LALT, APPLICATION, "\x1b" "0"},
                    KeyCase{"AltGrDigitComesAsText", SDLK_2, KMOD_RALT, NORMAL, ""},
                    KeyCase{"LetterAloneComesAsText", SDLK_a, KMOD_NONE, NORMAL, ""},
                    KeyCase{"DigitAloneComesAsText", SDLK_2, KMOD_NONE, NORMAL, ""},
                    KeyCase{"F11IsTheWindows", SDLK_F11, KMOD_NONE, NORMAL, ""},
                    KeyCase{"AltReturnIsTheWindows", SDLK_RETURN, KMOD_LALT, NORMAL, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KeyTable, FullScreenKeysAndKeypadTextAreMarked) {
    EXPECT_EQ(win::mapKey(SDLK_F11, KMOD_NONE).kind, win::KeyAction::TOGGLE_FULLSCREEN);
    // Right Alt counts as Alt for Return, although with a digit it is left to text input.
    EXPECT_EQ(win::mapKey(SDLK_RETURN, KMOD_RALT).kind, win::KeyAction::TOGGLE_FULLSCREEN);
    EXPECT_TRUE(win::mapKey(SDLK_KP_7, KMOD_NUM).makesText);
    EXPECT_TRUE(win::mapKey(SDLK_9, KMOD_LALT).makesText);
    EXPECT_FALSE(win::mapKey(SDLK_KP_7, KMOD_NONE).makesText);  // Home: no text
    EXPECT_FALSE(win::mapKey(SDLK_UP, KMOD_NONE).makesText);
}

// The calls add up in out in order; é is U+00E9, which becomes the two bytes c3 a9.
TEST(TypedText, CharactersGoToTheProgramsAsUtf8) {
    Bytes b;
    b.screen.character(U'2', 0);
    b.screen.character(U'q', 0);
    b.screen.character(U'é', 0);
    EXPECT_EQ(b.out, "2q\xc3\xa9");
}

}  // namespace
