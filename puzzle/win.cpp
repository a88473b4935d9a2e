// Placeholder until this concern is written.
#include <cstdlib>
#include "puzzle/game.h"
namespace puzzle {
void Game::testForWin() {}
void Game::celebrate() {}
void Game::showVerdict() {}
void Game::waitForChoice() { std::abort(); }
}  // namespace puzzle
