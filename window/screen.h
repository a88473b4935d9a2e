// The programs' terminal screen as libvterm keeps it: bytes from the programs go
// in, cells (character and colours), the cursor and the changed cells come out;
// keys go in and the bytes libvterm makes of them come out.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "console/platform.h"
#include "pixels/raster.h"

struct VTerm;
struct VTermScreen;

namespace win {

using px::CellRect;
using px::Pixel;
inline constexpr int ROWS = px::ROWS, COLUMNS = px::COLUMNS;

// A cell as libvterm holds it: a Unicode character and its colours.
struct Cell {
    char32_t ch = U' ';
    Pixel fg = 0xAAAAAA, bg = 0x000000;
    bool operator==(const Cell&) const = default;
};

class Screen {
public:
    // output receives the bytes for the programs: the keys, and libvterm's
    // answers to the programs' queries.
    explicit Screen(std::function<void(std::string_view)> output);
    ~Screen();
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    void feed(std::string_view bytes);

    Cell cell(int row, int col) const;  // counted from 0
    // The screen as the console's cells: code page 437 characters ("?" for others)
    // in the nearest CGA colours, and the cursor.
    con::Frame frame() const;
    int cursorRow() const { return cursorRow_; }
    int cursorCol() const { return cursorCol_; }
    bool cursorVisible() const { return cursorVisible_; }

    // The cells changed since the last call (the cursor's old and new cells
    // count as changed when it moves or shows or hides), and clears the record.
    CellRect takeDamage();

    // Keys, as libvterm's key numbers and modifiers (vterm_keyboard.h).
    void key(int vtermKey, int modifiers);
    void character(char32_t c, int modifiers);

private:
    friend struct ScreenCallbacks;
    void damageCell(int row, int col);

    VTerm* vt_ = nullptr;
    VTermScreen* screen_ = nullptr;
    std::function<void(std::string_view)> output_;
    CellRect damage_;
    int cursorRow_ = 0, cursorCol_ = 0;
    bool cursorVisible_ = true;
};

}  // namespace win
