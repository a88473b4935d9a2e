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

// Only F1, or a press anywhere, closes the help page; the clock is held meanwhile. lastKey stays
// KEY_HELP, which the main loop goes on to dispatch.
void Game::showHelp() {
    const SavedCursor hole(con);
    con.selectPages(HELP_PAGE, HELP_PAGE);
    con.setCursor(23, 28);
    con.printText(" ");
    con.setCursorVisible(true, 2, 10);  // just after "Press the F1 key to begin "
    for (;;) {
        lastKey = con.pollKey();
        if (lastKey.empty() && con.lastPress()) lastKey = KEY_HELP;  // a press anywhere closes it too
        if (lastKey.empty()) {
            holdClock();
            continue;
        }
        if (lastKey == KEY_HELP) break;
        con.beep();
    }
    resumePlay(hole);  // on HELP_PAGE, still the active page
    con.selectPages(PLAY_PAGE, PLAY_PAGE);
    hole.restore();
    con.setCursorVisible(false);
}

// Only F2, or a press anywhere, closes the picture page. Play resumes at the saved
// cursor, which marks the hole. The main loop saves it on every empty poll, but
// keys typed ahead can bring F2 before the first one (or right after a refused
// move), so it is saved here too: the same place in every other case, and the
// board is never lost.
void Game::showPicture() {
    const SavedCursor hole(con);
    drawMovesToGo();
    for (;;) {
        con.selectPages(PICTURE_PAGE, PICTURE_PAGE);
        holdClock();
        for (;;) {
            lastKey = con.pollKey();
            if (lastKey.empty() && con.lastPress()) lastKey = KEY_PEEK;  // a press anywhere closes it too
            if (lastKey.empty()) break;                                  // hold the clock again
            if (lastKey == KEY_PEEK) {
                con.selectPages(PLAY_PAGE, PLAY_PAGE);
                resumePlay(hole);
                return;
            }
            if (lastKey == KEY_SYMBOLS) {
                con.toggleSymbols();
                continue;
            }
            con.beep();
        }
    }
}

}  // namespace puzzle
