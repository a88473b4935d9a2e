#include "console/realclock.h"

#include <ctime>

namespace con {

Micros RealClock::now() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<Micros>(ts.tv_sec) * 1'000'000 + ts.tv_nsec / 1'000;
}

double RealClock::secondsSinceMidnight() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    tm local{};
    localtime_r(&ts.tv_sec, &local);
    // Whole hundredths, as the time of day has always been read.
    const long hundredths = ts.tv_nsec / 10'000'000;
    return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + hundredths / 100.0;
}

}  // namespace con
