// What the press tests share: finding a text on a page as the player sees it, so
// that every cell the player can see of it is pressed, and the cells beside it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/cp437.h"
#include "console/textconsole.h"
#include "tests/support/fake_platform.h"

namespace pointer::testing {

struct Found {
    int row = 0;
    int col = 0;
    int length = 0;
};

// Where text (UTF-8) stands on one page, from row fromRow down; a failure when it
// is not there once.
inline Found findText(const con::TextConsole& screen, int page, const std::string& text, int fromRow = 1) {
    const std::string bytes = con::cp437(text);
    std::vector<Found> found;
    for (int row = fromRow; row <= con::ROWS; ++row) {
        std::string line;
        for (int col = 1; col <= con::COLS; ++col) line += static_cast<char>(screen.cell(page, row, col).ch);
        for (std::size_t at = line.find(bytes); at != std::string::npos; at = line.find(bytes, at + 1))
            found.push_back({row, static_cast<int>(at) + 1, static_cast<int>(bytes.size())});
    }
    if (found.size() != 1)
        ADD_FAILURE() << "\"" << text << "\" stands " << found.size() << " times on page " << page;
    return found.empty() ? Found{} : found.front();
}

}  // namespace pointer::testing
