/*
 * Builds the name table a host starts programs from, wrapping each entry point as a callable on a
 * console.
 */
#include "hosted/suite.h"

#include "console/programnames.h"
#include "largepuzzle/largepuzzle.h"
#include "menu/menu.h"
#include "puzzle/game.h"
#include "smallpuzzle/smallpuzzle.h"

namespace suite {

namespace {

// The returned program holds kind by reference, so kind must outlive every copy of it. Each call
// builds a new Game on the console it is given.
con::hosted::Program puzzleOf(const puzzle::PuzzleKind& kind) {
    return [&kind](con::Console& console) {
        puzzle::Game game(console, kind);
        game.startUp();
    };
}

}  // namespace

con::hosted::ProgramTable programs() {
    return {
        {con::MENU_PROGRAM, [](con::Console& console) { menu::runMenu(console); }},
        {con::LARGE_PUZZLE_PROGRAM, puzzleOf(largepuzzle::LARGE_PUZZLE)},
        {con::SMALL_PUZZLE_PROGRAM, puzzleOf(smallpuzzle::SMALL_PUZZLE)},
    };
}

}  // namespace suite
