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
    // Full precision: the console cuts the time of day to hundredths for the
    // programs, but sleeps until the next whole second from this exact value.
    return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + ts.tv_nsec / 1e9;
}

}  // namespace con
