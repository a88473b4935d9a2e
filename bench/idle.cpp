// The idle game: what it costs the machine, and whether its clock box still turns
// on the second.
#include <cmath>
#include <stdexcept>
#include <thread>

#include "bench/measures.h"
#include "bench/procstat.h"
#include "bench/wallclock.h"

namespace bench {

using namespace std::chrono_literals;

Idle measureIdle(Form form, std::chrono::seconds span) {
    e2e::ScratchDir dir;
    fixtures::layOut(dir);
    e2e::Session s(vorlithOptions(dir, form));
    if (!s.waitFor([&] { return clockText(s.pageText(12, 33, 5)); }))
        throw std::runtime_error("vorlith did not start playing:\n" + s.dump());
    return idleOf(s, span);
}

Idle idleOf(e2e::Session& s, std::chrono::seconds span) {
    // The start tone is over and the program is in its idle state.
    std::this_thread::sleep_for(500ms);

    Idle result;
    const WallClock wall;
    const double cpu0 = cpuSeconds(s.pid()), sched0 = scheduledSeconds(s.pid());
    const auto from = e2e::Clock::now();
    std::this_thread::sleep_for(span);
    const double cpu1 = cpuSeconds(s.pid()), sched1 = scheduledSeconds(s.pid());
    const auto to = e2e::Clock::now();
    const double elapsed = std::chrono::duration<double>(to - from).count();
    result.cpuShare = (cpu1 - cpu0) / elapsed;
    result.scheduledShare = sched0 < 0 || sched1 < 0 ? -1 : (sched1 - sched0) / elapsed;

    // Wall-clock times at which the clock box showed a new text.
    Replay replay(ROWS, COLS);
    std::string shown;
    std::vector<double> arrivals;
    for (const e2e::OutputChunk& chunk : s.output()) {
        replay.feed(chunk);
        const std::string text = replay.pageText(12, 33, 5);
        if (text == shown) continue;
        shown = text;
        if (chunk.at >= from && chunk.at <= to) arrivals.push_back(wall.at(chunk.at));
    }
    // Every second that began in the window with half a second of it left to see.
    const double end = wall.at(to);
    for (double second = std::ceil(wall.at(from)); second + 0.5 < end; second += 1) {
        ++result.seconds;
        bool found = false;
        for (double a : arrivals)
            if (a >= second && a < second + 1) {
                result.clockLatenessMs.push_back((a - second) * 1e3);
                found = true;
                break;
            }
        if (!found) ++result.missed;
    }
    return result;
}

}  // namespace bench
