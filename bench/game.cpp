/*
 * Prepares sessions of the program for measuring and judges from replayed output whether an
 * expected screen is complete. The two forms share all session settings except one environment
 * variable. The full-screen check compares the fixed texts first, then relies on the board check
 * for the count and the 25 cells.
 */
#include "bench/game.h"

#include <cctype>
#include <cstdio>

namespace bench {

e2e::Options vorlithOptions(const e2e::ScratchDir& dir, Form form, const std::string& audio,
                            std::vector<std::pair<std::string, std::string>> env) {
    env.emplace_back("TESSELMORAVINE_NAIVE", form == Form::Naive ? "1" : "0");
    return {.argv = {"./vorlith"},
            .env = std::move(env),
            .workdir = dir.path(),
            .rows = ROWS,
            .cols = COLS,
            .term = TERM,
            .audioDriver = audio,
            .centred = true};
}

const std::string& arrowKey(const std::string& direction) {
    if (direction == "up") return e2e::keys::UP;
    if (direction == "down") return e2e::keys::DOWN;
    if (direction == "left") return e2e::keys::LEFT;
    // Any other word also ends up here as the right arrow.
    return e2e::keys::RIGHT;
}

std::string countText(int moves) {
    char s[16];
    // 7 gives three blanks and "7", matching the four cells read from the page.
    std::snprintf(s, sizeof s, "%4d", moves);
    return s;
}

bool boardShown(const Replay& r, const Board& board, const std::string& count) {
    if (r.pageText(22, 20, 4) != count) return false;
    for (int k = 1; k <= 25; ++k) {
        const int row = fixtures::cellRow(k), col = fixtures::cellCol(k);
        // Cells count from 1 but colors from 0; the hole must read as solid 0.
        const int want = k == board.hole ? 0 : board.colors[k - 1];
        if (r.pageSolid(row, col) != want) return false;
    }
    return true;
}

bool playingScreenShown(const Replay& r, const Board& board) {
    struct Text {
        int row, col;
        const char* text;
    };
    static const Text TEXTS[] = {
        {19, 2, "F1 = HELP"}, {21, 2, "F9 = TIME-OUT"}, {23, 1, "F10 = RESET"},
        {24, 7, "RECORDS"},   {23, 29, "Esc = MENU"},   {20, 29, "F2 = PEEK"},
        {20, 19, "COUNT"},    {11, 3, "  123"},         {16, 3, "07:42"},
    };
    // Byte length serves as cell count because these texts are ASCII; their leading blanks must
    // match too.
    for (const Text& t : TEXTS)
        if (r.pageText(t.row, t.col, static_cast<int>(std::string(t.text).size())) != t.text) return false;
    return boardShown(r, board, countText(0));
}

bool clockText(const std::string& t) {
    const auto digit = [&](int i) { return std::isdigit(static_cast<unsigned char>(t[i])) != 0; };
    // The size test comes first, so digit() never indexes past a shorter text.
    return t.size() == 5 && t[2] == ':' && digit(0) && digit(1) && digit(3) && digit(4);
}

}  // namespace bench
