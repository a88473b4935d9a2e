// The speaker's timing, end to end: vorlith plays into SDL's disk driver and the
// length of every tone is measured from the recorded samples. One game from a
// board one move from solved gives the start tone, a refused move, two moves and,
// on the solving move, the celebration.
#include <cmath>
#include <cstdio>
#include <thread>

#include "bench/measures.h"
#include "speaker/audio.h"
#include "tests/support/samples.h"

namespace bench {

using namespace std::chrono_literals;

namespace {

constexpr double TICKS_PER_SECOND = 18.2;

struct Expected {
    const char* what;
    int hz;     // 0: many frequencies back to back
    int ticks;  // the whole sounding stretch
};

// What sounds, in order, as stretches with silence between them. Tones of one
// frequency back to back sound as one stretch: the seven blinking passes pause for
// less than their tone lasts, so each tone waits for the one before it.
const Expected EXPECTED[] = {
    {"start, 5000 Hz x 4 ticks", 5000, 4},     {"refused move, 2500 Hz x 3 ticks", 2500, 3},
    {"move, 50 Hz x 2 ticks", 50, 2},          {"move back, 50 Hz x 2 ticks", 50, 2},
    {"win sweep, 232 tones x 1 tick", 0, 232}, {"win blinks, 7 x 2500 Hz x 4 ticks", 2500, 28},
};

}  // namespace

Tones measureTones(Form form) {
    e2e::ScratchDir dir;
    fixtures::layOut(dir, {.start = fixtures::ONE_MOVE_FROM_SOLVED});
    const std::string recording = dir.file("speaker.raw");
    Tones result;
    {
        e2e::Session s(vorlithOptions(dir, form, "disk", {{"SDL_DISKAUDIOFILE", recording}}));
        if (!s.waitFor([&] { return clockText(s.pageText(12, 33, 5)); })) {
            result.problem = "vorlith did not start playing";
            return result;
        }
        // Each key after the tone before it has ended, so every tone stands alone.
        std::this_thread::sleep_for(400ms);
        for (const char* key : {"up", "right", "left", "left"}) {
            s.send(arrowKey(key));
            std::this_thread::sleep_for(300ms);
        }
        if (!s.waitForPageContains("Esc for MENU", 40s)) {
            result.problem = "the solving move did not end in the verdict";
            return result;
        }
        std::this_thread::sleep_for(300ms);  // the last buffers reach the file
    }

    const std::vector<std::int16_t> wave = samples::loadRawS16(recording);
    const std::vector<samples::Span> spans = samples::soundingSpans(wave);
    const int rate = con::AUDIO_RATE;
    constexpr std::size_t want = std::size(EXPECTED);
    if (spans.size() != want) {
        result.problem = std::to_string(spans.size()) + " sounding stretches recorded where " +
                         std::to_string(want) + " were expected";
        return result;
    }
    for (std::size_t i = 0; i < want; ++i) {
        const Expected& e = EXPECTED[i];
        if (e.hz > 0) {
            const double hz = samples::frequency(wave, spans[i], rate);
            if (std::fabs(hz - e.hz) > 0.03 * e.hz) {
                char why[160];
                std::snprintf(why, sizeof why, "%s: sounded at %.0f Hz", e.what, hz);
                result.problem = why;
            }
        }
        result.tones.push_back(
            {e.what, e.ticks * 1e3 / TICKS_PER_SECOND, static_cast<double>(spans[i].length) * 1e3 / rate});
    }
    return result;
}

}  // namespace bench
