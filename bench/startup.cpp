// From starting vorlith to its complete playing screen.
#include <stdexcept>

#include "bench/measures.h"

namespace bench {

std::vector<double> measureStartup(Form form, int runs) {
    e2e::ScratchDir dir;
    fixtures::layOut(dir);
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        const auto start = e2e::Clock::now();
        // A sound device that plays nothing, so opening one is part of the start.
        e2e::Session s(vorlithOptions(dir, form, "dummy"));
        // The legend and the hole are drawn last; then the output is searched for the first
        // chunk after which everything is there.
        const int holeRow = fixtures::cellRow(fixtures::START_HOLE),
                  holeCol = fixtures::cellCol(fixtures::START_HOLE);
        if (!s.waitFor([&] {
                return s.pageText(23, 29, 10) == "Esc = MENU" &&
                       fixtures::solidColor(s, holeRow, holeCol) == 0;
            }))
            throw std::runtime_error("vorlith did not draw its playing screen:\n" + s.dump());
        Replay replay(ROWS, COLS);
        bool found = false;
        for (const e2e::OutputChunk& chunk : s.output()) {
            replay.feed(chunk);
            if (playingScreenShown(replay, Board{})) {
                ms.push_back(std::chrono::duration<double, std::milli>(chunk.at - start).count());
                found = true;
                break;
            }
        }
        if (!found) throw std::runtime_error("the playing screen was never complete:\n" + s.dump());
    }
    return ms;
}

}  // namespace bench
