// Placeholder until this concern is written.
#include <cstdlib>
#include "puzzle/game.h"
namespace puzzle {
long Game::clockSecond() { return 0; }
void Game::refreshClock() {}
void Game::holdClock() {}
void Game::waitKeyClockHeld() {}
void Game::timeOut() {}
}  // namespace puzzle
