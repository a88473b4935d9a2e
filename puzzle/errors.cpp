// The one error trap of a puzzle. A drive that is not ready is reported and, after
// Return, the console runs the failing operation again; any other error ends the program.
#include <string>

#include "puzzle/game.h"

namespace puzzle {

void Game::errorTrap(int errorNumber) {
    if (errorNumber != DRIVE_NOT_READY) {
        // The message goes on the page being written, which is shown so that it is
        // seen even when the error came while a hidden page (the picture) was drawn.
        const int page = con.screen().activePage();
        con.selectPages(page, page);
        con.beep();
        con.setCursor(1, 1);
        con.printLine("UNDEFINED ERROR, terminating program");
        con.pause(PAUSE_2_S);  // long enough to read the message
        con.clearPage();
        con.endProgram();
    }

    // The prompt, in whatever colours were current: the trap sets none.
    con.playTone(1500, 15);
    con.setCursor(1, 26);
    con.printLine("DISK NOT READY");
    con.setCursor(2, 30);
    con.printLine("CORRECT");
    con.setCursor(3, 30);
    con.printText("and type");
    con.setCursor(4, 29);
    con.printText("RETURN key");
    con.setCursorVisible(true);

    for (;;) {
        std::string key;
        do {
            key = con.pollKey();
        } while (key.empty());
        if (key == KEY_RETURN) break;
        con.beep();
    }
    con.setCursorVisible(false);

    con.setCursor(1, 26);
    con.printText(std::string(14, ' '));
    for (int row = 2; row <= 4; ++row) {
        con.setCursor(row, 29);
        con.printLine(std::string(10, ' '));
    }
    // Returning makes the console retry the operation that failed.
}

}  // namespace puzzle
