// Moves made by mouse presses: the click the terminal sends for the square beside
// the hole, measured from the click to the move's last byte as a key is.
#include <stdexcept>

#include "bench/measures.h"

namespace bench {

namespace {

// The squares pressed round the block of four from the hole in cell 13: the one
// above it (the down arrow's), left (right), below (up) and right (left).
const int CYCLE_CELLS[] = {8, 7, 12, 13};

}  // namespace

Moves measurePresses(Form form, int count, std::chrono::milliseconds pace) {
    e2e::ScratchDir dir;
    fixtures::layOut(dir);
    e2e::Session s(vorlithOptions(dir, form));
    if (!s.waitFor([&] { return clockText(s.pageText(12, 33, 5)) && s.mouseReporting(); }))
        throw std::runtime_error("vorlith did not start playing with the mouse reported:\n" + s.dump());
    std::vector<std::string> clicks;
    for (const int k : CYCLE_CELLS)
        clicks.push_back(
            s.click(s.pageRowOnTerminal(fixtures::cellRow(k)), s.pageColumn(fixtures::cellCol(k))));
    return movesRoundTheBlock(s, count, pace, clicks);
}

}  // namespace bench
