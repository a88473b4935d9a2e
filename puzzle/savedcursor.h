// The cursor of the active page, saved before something is printed away from the
// board and put back afterwards: on PLAY_PAGE it marks the hole.
#pragma once

#include "console/console.h"

namespace puzzle {

class SavedCursor {
public:
    explicit SavedCursor(con::Console& con) : con_(con), row_(con.cursorRow()), col_(con.cursorCol()) {}

    // Puts the cursor back where it was saved, on the page active now.
    void restore() const { con_.setCursor(row_, col_); }

private:
    con::Console& con_;
    int row_;
    int col_;
};

}  // namespace puzzle
