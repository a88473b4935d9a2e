// The celebrations played through on the fake platform: a virtual clock, the
// solving key scripted, every frame the display is given kept with its time.
#include "bench/flashes.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "console/console.h"
#include "largepuzzle/largepuzzle.h"
#include "puzzle/game.h"
#include "smallpuzzle/smallpuzzle.h"
#include "tests/support/fake_platform.h"
#include "tests/support/fixtures.h"
#include "tests/support/pagechanges.h"

namespace bench {

namespace {

using fake::SECOND;

using fake::TimedDisplay;

struct Flashes {
    int changes = 0;  // whole-screen changes from the solving move to the verdict
    int mostInOneSecond = 0;
};

// One game one move from solved: the left arrow after a second solves it, Esc a
// minute later leaves the verdict.
Flashes celebrate(const puzzle::PuzzleKind& kind) {
    e2e::ScratchDir dir;
    if (&kind == &largepuzzle::LARGE_PUZZLE)
        fixtures::layOut(dir, {.zembrak = false, .vorlith = false, .start = fixtures::ONE_MOVE_FROM_SOLVED});
    else
        fixtures::layOutSmall(dir, {.start = fixtures::SMALL_ONE_MOVE_FROM_SOLVED});
    fake::FakePlatform fp;
    TimedDisplay display(fp.clock);
    con::Console console(con::Platform{fp.clock, fp.keys, display, fp.audio, fp.launcher}, dir.path());
    puzzle::Game game(console, kind);
    constexpr con::Micros SOLVED = 1 * SECOND;
    fp.keys.left(SOLVED);
    fp.keys.esc(60 * SECOND);
    try {
        game.startUp();
    } catch (const fake::ProgramReplaced&) {
    } catch (const fake::KeysExhausted&) {
    }
    // Up to the Esc that leaves the verdict.
    std::vector<con::Micros> changes = fake::pageChanges(display.shown, SOLVED);
    std::erase_if(changes, [](con::Micros t) { return t >= SOLVED + 60 * SECOND; });
    return {static_cast<int>(changes.size()), fake::mostInOneSecond(changes)};
}

}  // namespace

void reportCelebrationFlashes(Report& report) {
    const Flashes large = celebrate(largepuzzle::LARGE_PUZZLE);
    const Flashes small = celebrate(smallpuzzle::SMALL_PUZZLE);
    report.figure("vorlith celebration: most page changes in any one second", large.mostInOneSecond, NAN, "",
                  0, Target{3, true});
    report.figure("brenquo celebration: most page changes in any one second", small.mostInOneSecond, NAN, "",
                  0, Target{3, true});
    report.note("page changes from the solving move to the verdict: vorlith " +
                std::to_string(large.changes) + ", brenquo " + std::to_string(small.changes) +
                "; the real game logic on the fake platform's virtual clock, a change being a frame that "
                "differs from the one seen before in more than half of its cells");
}

}  // namespace bench
