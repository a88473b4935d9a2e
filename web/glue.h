// The page's JavaScript (page/page.js) as the game's C++ calls it. Every function
// here is one call into the page; the two that wait suspend the program (ASYNCIFY)
// and hand the browser its main thread until they return.
#pragma once

#include <emscripten/em_macros.h>

#include <cstdint>

extern "C" {

// The 640 x 400 RGBA picture at rgba, of which the rectangle x, y, w, h changed;
// sum identifies the cells shown (for the page's frame log).
void tm_draw(const std::uint8_t* rgba, int x, int y, int w, int h, std::uint32_t sum);
// The cursor: shown or not, at page cell row, col (from 1), in colour 0xRRGGBB.
void tm_cursor(int visible, int row, int col, std::uint32_t rgb);

// The core's fixed values (web/exports.h) as a JSON object's text, before the first picture.
void tm_core(const char* json);

// What the player did next. A key: its DOM key name into name and its modifier
// bits returned (1 Shift, 2 Ctrl, 4 Alt, 8 Meta). A pointer press: -2 returned,
// its page cell in press[0] (row) and press[1] (column), a swipe's arrow scan
// code in press[2] (0 for a plain press), where in the cell it fell in press[3]
// (across) and press[4] (down), in con::CELL_PARTS parts. The page went out of
// sight: -3. Nothing waiting: -1.
int tm_take_input(char* name, int size, int* press);
// Drops the keys and presses not yet taken.
void tm_drop_keys();
// Returns when a key or press comes or after ms milliseconds, whichever is first.
void tm_wait_for_key(double ms) EM_IMPORT(__asyncjs__tm_wait_for_key);

int tm_audio_available();
// A square wave of hz from t0 to t1 (monotonic milliseconds).
void tm_tone(double t0, double t1, int hz);
void tm_cut();

// Local time of day in seconds since midnight, with fraction.
double tm_seconds_since_midnight();

// Brings the stored record files into the game's directory and keeps storing them.
void tm_load_files() EM_IMPORT(__asyncjs__tm_load_files);

// The settings file as the game last stored it (page/settings.js shows it).
void tm_settings_stored(const char* text);
// 1 once after each change the page's settings control made to the settings file.
int tm_take_settings_change();
// The visible page as lines for the screen reader, each ended by a line feed.
void tm_read_page(const char* text);

// The programs ended with status; the page says so, and returns when the player
// asks to play again.
void tm_end(int status) EM_IMPORT(__asyncjs__tm_end);
// A fault that leaves nothing to draw with: the message in place of the picture.
void tm_fail(const char* message);
}
