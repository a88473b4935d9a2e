// The machine's clocks: monotonic time for every wait, local time for the time of day.
#pragma once

#include "console/platform.h"

namespace con {

class RealClock : public Clock {
public:
    Micros now() override;
    double secondsSinceMidnight() override;
};

}  // namespace con
