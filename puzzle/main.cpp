// Placeholder until this concern is written.
#include <cstdlib>
#include "puzzle/game.h"
namespace puzzle {
void Game::startUp() { std::abort(); }
void Game::mainLoop() { std::abort(); }
void Game::leaveForMenu() { std::abort(); }
}  // namespace puzzle
