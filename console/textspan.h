// Where a printed text lies on a page, so that a pointer press is tested against
// the very text the screen shows: one cell a character, from its first column on.
#pragma once

#include <string_view>

#include "console/platform.h"

namespace con {

struct TextSpan {
    int row;
    int col;
    int length;
    bool contains(const Press& press) const {
        return press.row == row && press.col >= col && press.col < col + length;
    }
};

// The span of text (code page 437 bytes) printed at row, col.
inline TextSpan spanOf(int row, int col, std::string_view text) {
    return {row, col, static_cast<int>(text.size())};
}

}  // namespace con
