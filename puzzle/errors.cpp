// Placeholder until this concern is written.
#include <cstdlib>
#include "puzzle/game.h"
namespace puzzle {
void Game::errorTrap(int) { std::abort(); }
}  // namespace puzzle
