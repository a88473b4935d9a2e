// A terminal emulator screen (libvterm) that bytes are fed into and read back from:
// text, colours, cursor, alternate screen and bells. Used by the end-to-end harness
// and by the renderer's tests. Rows and columns are terminal ones, counted from 1.
//
// The emulator's 16 basic colours are set to the CGA colours (ANSI order), and bold
// brightens the 8 basic foregrounds, as a terminal set up for these games would be:
// so every colour mode reads back as the CGA colour it stands for.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct VTerm;
struct VTermScreen;

namespace e2e {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

// RGB of CGA colour 0-15 (0 black, 1 blue, ... 6 brown, 7 light grey, ... 15 white),
// from the tests' own copy of the palette (expectedpalette.h).
Rgb cgaColor(int color);
// The CGA colour 0-15 nearest to an RGB value.
int nearestCga(Rgb rgb);

class VtScreen {
public:
    VtScreen(int rows, int cols);
    ~VtScreen();
    VtScreen(const VtScreen&) = delete;
    VtScreen& operator=(const VtScreen&) = delete;

    void feed(std::string_view bytes);
    void resize(int rows, int cols);
    int rows() const { return rows_; }
    int cols() const { return cols_; }

    // The character of a cell as UTF-8 (" " for an empty cell), and its code point.
    std::string text(int row, int col) const;
    char32_t codepoint(int row, int col) const;
    // count cells of a row from col, as UTF-8 (count -1: to the end of the row).
    std::string rowText(int row, int col = 1, int count = -1) const;
    Rgb fg(int row, int col) const;
    Rgb bg(int row, int col) const;
    bool bold(int row, int col) const;
    bool reverse(int row, int col) const;
    bool blinkAttribute(int row, int col) const;  // the terminal's own blink (never used by us)

    int cursorRow() const;
    int cursorCol() const;
    bool cursorVisible() const { return cursorVisible_; }
    bool altScreen() const { return altScreen_; }
    int bells() const { return bells_; }
    // Whether the program has the terminal report mouse buttons (xterm's mode 1000 or more).
    bool mouseReporting() const { return mouseMode_ != 0; }
    // The bytes the terminal sends, as its mouse modes stand, for a click (press and
    // release of the first button) on row, col: empty while it reports no mouse.
    std::string click(int row, int col);

    // The whole screen as text, one line per row, for failure messages.
    std::string dump() const;

private:
    friend struct VtScreenEvents;
    bool cellAt(int row, int col, void* cell) const;

    VTerm* vt_ = nullptr;
    VTermScreen* screen_ = nullptr;
    int rows_, cols_;
    bool cursorVisible_ = true;
    bool altScreen_ = false;
    int bells_ = 0;
    int mouseMode_ = 0;     // VTERM_PROP_MOUSE_NONE
    std::string heldBack_;  // the start of a character whose other bytes are still to come
};

}  // namespace e2e
