// The prepared pages: the help text on HELP_PAGE and the solid colour pages 2-5
// (written once at start-up), and the help and picture pages shown on F1 and F2.
// Showing them is a page switch, never a redraw of the playing screen.
#include <array>
#include <string_view>

#include "puzzle/game.h"

namespace puzzle {

namespace {

struct ColorPage {
    int page;
    int background;
};
// Red, green, brown (14 shows as 6) and blue, flashed by the celebration.
constexpr std::array<ColorPage, 4> COLOR_PAGES = {{{2, 4}, {3, 2}, {4, 14}, {5, 1}}};

}  // namespace

// Page 0 stays visible throughout, so "Please Wait!" stays on view.
void Game::buildHelpPages() {
    con.selectPages(HELP_PAGE, PLAY_PAGE);
    con.setColors(2, 0);
    con.clearPage();
    for (std::string_view line : kind.helpLines) con.printLine(line);
    for (const ColorPage& c : COLOR_PAGES) {
        con.selectPages(c.page, PLAY_PAGE);
        con.setColors(0, c.background);
        con.clearPage();
    }
}

// Only F1, or a press anywhere, closes the help page; the clock is held meanwhile.
// The main loop goes on testing KEY_HELP, the key that opened it.
void Game::showHelp() {
    const SavedCursor hole(con);
    con.selectPages(HELP_PAGE, HELP_PAGE);
    con.setCursor(23, 28);
    con.printText(" ");
    con.setCursorVisible(true, 2, 10);  // just after "Press the F1 key to begin "
    for (;;) {
        std::string key = con.pollKey();
        if (key.empty() && con.lastPress()) key = KEY_HELP;  // a press anywhere closes it too
        if (key.empty()) {
            holdClock();
            continue;
        }
        if (key == KEY_HELP) break;
        con.beep();
    }
    resumePlay(hole);  // on HELP_PAGE, still the active page
    con.selectPages(PLAY_PAGE, PLAY_PAGE);
    hole.restore();
    con.setCursorVisible(false);
}

// Only F2, or a press anywhere, closes the picture page. Play resumes at the
// cursor saved when it opened, which marks the hole, so the board is never lost,
// even when keys typed ahead bring F2 before the first empty poll.
void Game::showPicture() {
    const SavedCursor hole(con);
    drawMovesToGo();
    for (;;) {
        con.selectPages(PICTURE_PAGE, PICTURE_PAGE);
        holdClock();
        for (;;) {
            std::string key = con.pollKey();
            if (key.empty() && con.lastPress()) key = KEY_PEEK;  // a press anywhere closes it too
            if (key.empty()) break;                              // hold the clock again
            if (key == KEY_PEEK) {
                con.selectPages(PLAY_PAGE, PLAY_PAGE);
                resumePlay(hole);
                return;
            }
            if (key == KEY_SYMBOLS) {
                con.toggleSymbols();
                continue;
            }
            con.beep();
        }
    }
}

}  // namespace puzzle
