// Output timestamps (steady clock) set against the wall clock, whose whole seconds
// are the ones the game's clock counts.
#pragma once

#include <ctime>

#include "tests/support/ptyharness.h"

namespace bench {

class WallClock {
public:
    // Takes the offset between the two clocks now.
    WallClock() {
        const auto before = e2e::Clock::now();
        timespec ts{};
        clock_gettime(CLOCK_REALTIME, &ts);
        const auto after = e2e::Clock::now();
        const double steady = seconds(before) + (seconds(after) - seconds(before)) / 2;
        offset_ = static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9 - steady;
    }
    // Seconds since the epoch on the wall clock.
    double at(e2e::Clock::time_point t) const { return seconds(t) + offset_; }

private:
    static double seconds(e2e::Clock::time_point t) {
        return std::chrono::duration<double>(t.time_since_epoch()).count();
    }
    double offset_ = 0;
};

}  // namespace bench
