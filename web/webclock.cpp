/*
 * Reads the page's clocks, rounding the browser's fractional milliseconds to whole microseconds:
 * 1.5 becomes 1500.
 */
#include "web/webclock.h"

#include <emscripten.h>

#include <cmath>

#include "web/glue.h"

namespace web {

con::Micros WebClock::now() {
    return static_cast<con::Micros>(std::llround(emscripten_get_now() * 1000.0));
}

double WebClock::secondsSinceMidnight() {
    return tm_seconds_since_midnight();
}

}  // namespace web
