// A puzzle's start-up and its main loop: every key passes one fixed sequence of
// tests, and an empty poll keeps the clock box up to date.
#include "console/programnames.h"
#include "puzzle/game.h"

namespace puzzle {

void Game::startUp() {
    con.clearPage();
    con.setTextMode40();
    showPleaseWait();

    // From here on every failing console, file or launch operation goes to the trap.
    con.installTrap([this](int n) { errorTrap(n); });

    con.seedRandom(con.clockSeconds());
    buildHelpPages();

    // All ten keys are emptied first, so F3-F8 deliver their extended codes.
    for (int n = 1; n <= 10; ++n) con.assignFunctionKey(n, "");
    con.assignFunctionKey(1, KEY_HELP);
    con.assignFunctionKey(9, KEY_TIMEOUT);
    con.assignFunctionKey(10, KEY_RESET);
    con.assignFunctionKey(2, KEY_PEEK);
    con.assignFunctionKey(4, KEY_HINT);

    con.selectPages(PLAY_PAGE, PLAY_PAGE);
    con.setColors(7, 0);
    con.clearPage();
    con.setCursorVisible(false);

    loadRecords();
    drawLayout();  // shows the records just loaded
    con.setColors(2, 0);
    setUpBoard();
    markSquares();
    // Presses made while "Please Wait!" showed were aimed at a screen the player
    // had not seen yet (they would land on the legends drawn since): dropped, as
    // the celebration drops its presses. Keys typed meanwhile stay.
    con.discardPresses();
    mainLoop();
}

void Game::mainLoop() {
    for (;;) {
        std::string lastKey = con.pollKey();
        // A player who turns away (the page out of sight) finds a time-out on
        // coming back: the time away is no playing time.
        if (con.playerLeft()) lastKey = KEY_TIMEOUT;
        if (!lastKey.empty() || con.lastPress()) endHint();  // a hint blinks until the next key

        // A pointer press on a legend or a swipe over the board goes on as its key;
        // any other press is made on the board.
        if (const auto press = con.lastPress()) {
            lastKey = keyOfPress(*press);
            if (lastKey.empty()) {
                if (!press->isSwipe()) pressBoard(*press);
                continue;
            }
        }
        if (lastKey.empty()) {
            const SavedCursor hole(con);  // the cursor marks the hole, and the clock prints elsewhere
            refreshClock();
            hole.restore();
            continue;
        }
        if (lastKey == KEY_SYMBOLS) {  // not a move: the clock runs on
            con.toggleSymbols();
            continue;
        }
        if (lastKey == KEY_PEEK) {
            showPicture();
            continue;
        }
        if (lastKey == KEY_RESET) {
            resetRecords();
            continue;
        }
        // The key that ends a time-out, and F1 after the help page, are tested on.
        if (lastKey == KEY_TIMEOUT) lastKey = timeOut();
        if (lastKey.empty()) continue;  // a press ended the time-out, and does nothing more
        if (lastKey == KEY_ESC) leaveForMenu();
        if (lastKey == KEY_HELP) showHelp();
        if (lastKey == KEY_HINT) {
            showHint();
            continue;
        }

        if (lastKey.size() < 2) {
            con.playTone(2500, 3);
            continue;
        }
        const auto direction = static_cast<Direction>(lastKey[1]);
        if (lastKey.size() == 2 && !isDirection(direction)) {
            con.playTone(2500, 2);
            continue;
        }
        playMove(direction);
    }
}

void Game::leaveForMenu() {
    con.clearPage();
    showPleaseWait();
    con.runProgram(con::MENU_PROGRAM);
}

// Blinking yellow at row 12, column 14, on a page the caller has cleared, while
// the program starts up or another program is being started.
void Game::showPleaseWait() {
    con.setColors(30, 0);
    con.setCursor(12, 14);
    con.printLine("Please Wait!");
    con.setColors(7, 0);
}

}  // namespace puzzle
