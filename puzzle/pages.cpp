// Placeholder until this concern is written.
#include <cstdlib>
#include "puzzle/game.h"
namespace puzzle {
void Game::buildHelpPages() {}
void Game::showHelp() {}
void Game::showPicture() {}
}  // namespace puzzle
