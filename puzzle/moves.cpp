// Placeholder until this concern is written.
#include <cstdlib>
#include "puzzle/game.h"
namespace puzzle {
bool Game::moveSquare(char) { return false; }
void Game::countMove() {}
}  // namespace puzzle
