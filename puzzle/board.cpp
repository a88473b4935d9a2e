// Placeholder until this concern is written.
#include <cstdlib>
#include "puzzle/game.h"
namespace puzzle {
void Game::setUpBoard() {}
void Game::buildPicturePage() {}
void Game::drawMiniature() {}
void Game::parseChars(const std::string&) {}
void Game::parseColors(const std::string&) {}
}  // namespace puzzle
