// The page's clocks: the browser's monotonic clock (performance.now) and the
// local time of day.
#pragma once

#include "console/platform.h"

namespace web {

class WebClock : public con::Clock {
public:
    con::Micros now() override;
    double secondsSinceMidnight() override;
};

}  // namespace web
