// Flashes a viewer sees: the moments the screen changes as a whole, read from the
// frames a display was shown and when, and the most of them in any one second.
// Photosensitivity guidelines allow no more than three in a second.
#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "console/platform.h"
#include "tests/support/fake_platform.h"

namespace fake {

// A display that also notes when each frame was shown.
struct TimedDisplay : FakeDisplay {
    explicit TimedDisplay(FakeClock& c) : clock(c) {}
    void show(const con::Frame& frame) override {
        FakeDisplay::show(frame);
        shown.emplace_back(clock.now(), frame);
    }
    FakeClock& clock;
    std::vector<std::pair<con::Micros, con::Frame>> shown;
};

// The times at which the screen, from `from` on, came to differ from what it
// showed before in more than half of its cells: a colour page, or a page replacing
// one. A frame replaced at the very moment it was shown stood for no time and is
// not counted as seen (a page switch that shows the old page just before it is
// cleared and drawn anew).
inline std::vector<con::Micros> pageChanges(const std::vector<std::pair<con::Micros, con::Frame>>& shown,
                                            con::Micros from) {
    std::vector<con::Micros> changes;
    const con::Frame* seen = nullptr;  // the last frame that stood for a while
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const bool replacedAtOnce = i + 1 < shown.size() && shown[i + 1].first == shown[i].first;
        if (replacedAtOnce) continue;
        const con::Frame& now = shown[i].second;
        if (seen && shown[i].first >= from) {
            std::size_t differ = 0;
            for (std::size_t c = 0; c < now.cells.size(); ++c) differ += now.cells[c] != seen->cells[c];
            if (2 * differ > now.cells.size()) changes.push_back(shown[i].first);
        }
        seen = &now;
    }
    return changes;
}

// The most of the (sorted) times that lie within one second of each other.
inline int mostInOneSecond(const std::vector<con::Micros>& times) {
    int most = 0;
    for (std::size_t i = 0, j = 0; j < times.size(); ++j) {
        while (times[j] - times[i] >= 1'000'000) ++i;
        most = std::max(most, static_cast<int>(j - i + 1));
    }
    return most;
}

}  // namespace fake
