/*
 * Builds the game from SMALL_PUZZLE inside runOnTerminal's callback; it is destroyed when that
 * returns.
 */
#include "puzzle/game.h"
#include "smallpuzzle/smallpuzzle.h"
#include "terminal/realplatform.h"

int main() {
    con::runOnTerminal([](con::Console& console) {
        puzzle::Game game(console, smallpuzzle::SMALL_PUZZLE);
        game.startUp();
    });
}
