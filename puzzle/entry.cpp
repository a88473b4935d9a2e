/*
 * Runs the puzzle in a terminal, on the console runOnTerminal supplies.
 */
#include "console/terminal/realplatform.h"
#include "puzzle/game.h"

int main() {
    con::runOnTerminal([](con::Console& console) {
        puzzle::Game game(console);
        game.startUp();
    });
}
