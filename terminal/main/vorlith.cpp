/*
 * Runs a single game on the large puzzle, straight on the terminal's console.
 */
#include "largepuzzle/largepuzzle.h"
#include "puzzle/game.h"
#include "terminal/realplatform.h"

int main() {
    con::runOnTerminal([](con::Console& console) {
        puzzle::Game game(console, largepuzzle::LARGE_PUZZLE);
        game.startUp();
    });
}
