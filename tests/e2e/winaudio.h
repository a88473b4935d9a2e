// Reading a celebration back from the recording SDL's disk driver writes: the
// file as far as it is written, the tone sweep (the longest run of sound), the
// runs after it, their length in timer ticks and the frequency over a few ticks.
// Both puzzles' win tests measure their celebrations with these.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "speaker/audio.h"
#include "tests/support/ptyharness.h"
#include "tests/support/samples.h"

namespace winaudio {

using namespace std::chrono_literals;

inline constexpr double TICKS_PER_SECOND = 18.2;

// Samples in one tick of the PC timer.
inline double tickSamples() {
    return con::AUDIO_RATE / TICKS_PER_SECOND;
}

using Runs = std::vector<samples::Span>;

// The sweep: the longest run of sound, its tones back to back.
inline samples::Span sweepOf(samples::Samples rec) {
    samples::Span sweep;
    for (const samples::Span& run : samples::soundingSpans(rec))
        if (run.length > sweep.length) sweep = run;
    return sweep;
}

// The file as far as it is written; empty before the driver has made it.
inline std::vector<std::int16_t> loadSoFar(const std::string& path) {
    try {
        return samples::loadRawS16(path);
    } catch (const std::runtime_error&) {
        return {};
    }
}

// The runs of sound after `sweep`: the tones of the blinking passes.
inline Runs spansAfter(samples::Samples rec, const samples::Span& sweep) {
    Runs after;
    for (const samples::Span& run : samples::soundingSpans(rec))
        if (run.start >= sweep.end()) after.push_back(run);
    return after;
}
inline Runs afterSweep(samples::Samples rec) {
    return spansAfter(rec, sweepOf(rec));
}

// How long the runs sound together, in ticks.
inline double ticksOf(const Runs& runs) {
    double samplesSounding = 0;
    for (const samples::Span& run : runs) samplesSounding += static_cast<double>(run.length);
    return samplesSounding / tickSamples();
}

// The disk driver writes at the pace of real time: waits, up to `timeout`, until
// `enough` is true of the recording and its last sound has a little silence after
// it; returns the recording as it then is.
inline std::vector<std::int16_t> recordingUntil(const std::string& path,
                                                const std::function<bool(samples::Samples)>& enough,
                                                std::chrono::milliseconds timeout) {
    const auto deadline = e2e::Clock::now() + timeout;
    std::vector<std::int16_t> rec;
    for (;;) {
        rec = loadSoFar(path);
        const auto runs = samples::soundingSpans(rec);
        if (!runs.empty() && enough(rec) && runs.back().end() + con::AUDIO_RATE / 50 <= rec.size())
            return rec;
        if (e2e::Clock::now() > deadline) return rec;
        std::this_thread::sleep_for(50ms);
    }
}

// The frequency over `ticks` ticks from sample `from`; a twentieth of a tick off
// each end keeps the neighbouring tones out.
inline double hzOver(samples::Samples rec, std::size_t from, double ticks) {
    const double t = tickSamples();
    const auto start = from + static_cast<std::size_t>(t * 0.05);
    const auto length = static_cast<std::size_t>(t * (ticks - 0.1));
    return samples::frequency(rec, {start, length}, con::AUDIO_RATE);
}

// A measurement within 1 % of what it should be; printed either way.
inline void expectNear(const char* what, double measured, double want, const char* unit) {
    std::printf("%-34s measured %8.2f %s, want %7.1f %s (%+.3f %%)\n", what, measured, unit, want, unit,
                (measured - want) / want * 100);
    EXPECT_NEAR(measured, want, want * 0.01) << what;
}

}  // namespace winaudio
