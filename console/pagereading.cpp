/*
 * Turns one page of the console into lines of speech, in two passes over its cells. The first
 * folds the text cells of each row into a line; the second collects the marked squares, joins
 * neighbours into groups and names their colours row by row. Both passes go by the role recorded
 * for a cell, so a letter and a square are told apart by role and not by look. The second pass
 * labels groups by position alone, so the sort that puts the widest group first decides which one
 * is called the board.
 */
#include "console/pagereading.h"

#include <algorithm>
#include <array>
#include <map>
#include <numeric>

#include "console/cp437.h"

namespace con {

namespace {

constexpr std::array<std::string_view, 16> COLOR_NAMES = {
    "black",     "blue",          "green",     "cyan",         "red",         "magenta",
    "brown",     "light grey",    "dark grey", "light blue",   "light green", "light cyan",
    "light red", "light magenta", "yellow",    "bright white",
};

constexpr std::string_view HOLE = "hole";

bool blank(int ch) {
    // In code page 437 the codes 0, 32 and 255 all draw an empty cell.
    return ch == 0 || ch == 32 || ch == 255;
}

std::string rowText(const TextConsole& screen, int page, int row) {
    std::string text;
    bool gap = false;
    for (int col = 1; col <= COLS; ++col) {
        const Cell cell = screen.cell(page, row, col);
        const bool printed = (screen.role(page, row, col) & TextConsole::ROLE_TEXT) && !blank(cell.ch);
        if (!printed) {
            // A gap counts only once text has begun, and its blank is written only before the next
            // printed cell, so neither end of the line gets one. Cells without the text role count
            // as gaps too, which keeps words on both sides of a square apart.
            gap = !text.empty();
            continue;
        }
        if (gap) text += ' ';
        gap = false;
        text += utf8(cp437ToUnicode(cell.ch));
    }
    return text;
}

struct Square {
    int row, col;
    std::string_view name;
};

// The colour a square shows: a block's foreground, a blank's background; black is the hole.
std::string_view squareName(const Cell& cell) {
    // Attribute 0x4E gives 14, yellow, for a block, but 4, red, for a blank. The mask 7 keeps the
    // blink bit out of the background.
    const int color = blank(cell.ch) ? (cell.attr >> 4) & 7 : cell.attr & 15;
    return color == 0 ? HOLE : colorName(color);
}

int findRoot(std::vector<int>& parent, int i) {
    // Each step points i at its grandparent and moves there, which shortens the path for later
    // searches; a root is its own parent.
    while (parent[static_cast<std::size_t>(i)] != i)
        i = parent[static_cast<std::size_t>(i)] =
            parent[static_cast<std::size_t>(parent[static_cast<std::size_t>(i)])];
    return i;
}

// The marked squares in groups, each in reading order; the largest group first.
std::vector<std::vector<Square>> squareGroups(const TextConsole& screen, int page) {
    std::vector<Square> squares;
    for (int row = 1; row <= ROWS; ++row)
        for (int col = 1; col <= COLS; ++col)
            if (screen.role(page, row, col) & TextConsole::ROLE_SQUARE)
                squares.push_back({row, col, squareName(screen.cell(page, row, col))});
    std::vector<int> parent(squares.size());
    std::iota(parent.begin(), parent.end(), 0);
    for (std::size_t i = 0; i < squares.size(); ++i)
        for (std::size_t j = i + 1; j < squares.size(); ++j) {
            const Square &a = squares[i], &b = squares[j];
            // Columns 5 and 8 of one row are joined, 5 and 9 only through other squares. Diagonal
            // neighbours are never joined directly.
            const bool near = (a.row == b.row && std::abs(a.col - b.col) <= SQUARE_REACH) ||
                              (a.col == b.col && std::abs(a.row - b.row) <= SQUARE_REACH);
            if (near)
                parent[static_cast<std::size_t>(findRoot(parent, static_cast<int>(i)))] =
                    findRoot(parent, static_cast<int>(j));
        }
    std::map<int, std::vector<Square>> byRoot;
    // Walking the squares in their collected order keeps every group in reading order, which
    // readPage needs to cut it into rows.
    for (std::size_t i = 0; i < squares.size(); ++i)
        byRoot[findRoot(parent, static_cast<int>(i))].push_back(squares[i]);
    std::vector<std::vector<Square>> groups;
    for (auto& [root, group] : byRoot) groups.push_back(std::move(group));
    // The board spreads wider than a miniature of as many squares: the group
    // whose rows and columns span the most cells comes first; of equal spans the
    // first met in reading order.
    const auto span = [](const std::vector<Square>& group) {
        // The bounds start inside out, so the first square sets all four. Rows 3 to 6 and columns
        // 10 to 19 span 4 * 10 = 40 cells, empty ones included.
        int top = ROWS, bottom = 1, left = COLS, right = 1;
        for (const Square& s : group) {
            top = std::min(top, s.row);
            bottom = std::max(bottom, s.row);
            left = std::min(left, s.col);
            right = std::max(right, s.col);
        }
        return (bottom - top + 1) * (right - left + 1);
    };
    std::stable_sort(groups.begin(), groups.end(),
                     [&](const auto& a, const auto& b) { return span(a) > span(b); });
    return groups;
}

}  // namespace

std::string_view colorName(int color) {
    // The mask keeps the index within the table: 17 reads as 1, blue.
    return COLOR_NAMES[static_cast<std::size_t>(color & 15)];
}

std::vector<std::string> readPage(const TextConsole& screen, int page) {
    std::vector<std::string> lines;
    for (int row = 1; row <= ROWS; ++row)
        if (std::string text = rowText(screen, page, row); !text.empty()) lines.push_back(std::move(text));
    const std::vector<std::vector<Square>> groups = squareGroups(screen, page);
    for (std::size_t g = 0; g < groups.size(); ++g) {
        const std::string label = g == 0 ? "Board row " : "Miniature row ";
        // Rows count from 1, so lastRow 0 makes the first square open a line. The number counts
        // the group's own rows: squares on page rows 5 and 8 are read as rows 1 and 2.
        int number = 0, lastRow = 0;
        std::string line;
        for (const Square& s : groups[g]) {  // in reading order: row by row
            if (s.row != lastRow) {
                if (!line.empty()) lines.push_back(std::move(line));
                line = label + std::to_string(++number) + ": ";
                lastRow = s.row;
            } else {
                line += ", ";
            }
            line += s.name;
        }
        // A line is pushed when the row changes, so the last one is still waiting here.
        if (!line.empty()) lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace con
