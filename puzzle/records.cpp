// Placeholder until this concern is written.
#include <cstdlib>
#include "puzzle/game.h"
namespace puzzle {
void Game::loadRecords() {}
void Game::saveMovesRecord(long) {}
void Game::saveTimeRecord(const std::string&) {}
void Game::saveRecords() {}
void Game::resetRecords() {}
void Game::resumePlay() {}
bool Game::movesRecordBeaten() const { return false; }
bool Game::timeRecordBeaten() const { return false; }
}  // namespace puzzle
