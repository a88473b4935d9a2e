/*
 * Pairs each program name with a function that runs it on whatever console the caller passes in.
 */
#include "suite/suite.h"

#include "largepuzzle/largepuzzle.h"
#include "menu/menu.h"
#include "puzzle/game.h"
#include "smallpuzzle/smallpuzzle.h"

namespace suite {

namespace {

con::hosted::Program puzzleOf(const puzzle::PuzzleKind& kind) {
    // The lambda keeps only a reference, so kind must outlive the returned program; a temporary
    // would dangle.
    return [&kind](con::Console& console) {
        puzzle::Game game(console, kind);
        game.startUp();
    };
}

}  // namespace

con::hosted::ProgramTable programs() {
    return {
        {"zembrak", [](con::Console& console) { menu::runMenu(console); }},
        {"vorlith", puzzleOf(largepuzzle::LARGE_PUZZLE)},
        {"brenquo", puzzleOf(smallpuzzle::SMALL_PUZZLE)},
    };
}

}  // namespace suite
