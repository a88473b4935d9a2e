// The programs' terminal screen as libvterm keeps it: bytes from the programs go
// in, cells (character and colours), the cursor and the changed cells come out;
// keys go in and the bytes libvterm makes of them come out.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "window/raster.h"

struct VTerm;
struct VTermScreen;

namespace win {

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
