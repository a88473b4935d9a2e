// The sample generator behind the speaker. Tones on the monotonic timeline become
// segments of a square wave counted in samples; the audio device pulls samples
// from the front. Plain single-threaded code with no allocation after
// construction: the owner does the locking, and render() may run in an audio
// callback.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "console/platform.h"

namespace con {

class SquareWave {
public:
    static constexpr int DEFAULT_AMPLITUDE = 6000;
    static constexpr std::size_t CAPACITY = 256;  // segments; the console queues only a few

    // rate: samples per second. leadSamples: silence put in front of a tone that
    // finds nothing queued, so that a tone following it back to back is queued
    // before the device asks for it (the console schedules the next tone only
    // once the current one has ended, while the device reads ahead of real time).
    explicit SquareWave(int rate, std::int64_t leadSamples = 0, int amplitude = DEFAULT_AMPLITUDE);

    // Queues a square wave of hz from t0 to t1. A tone while audio is still queued
    // keeps the timeline of the ones before it: a gap becomes silence, and every
    // boundary is the rounded sample of its time, so durations stay exact over any
    // number of back-to-back tones. A hz that is not positive or lies above half
    // the rate sounds as silence. Returns false if the queue was full and the tone
    // was dropped.
    bool schedule(Micros t0, Micros t1, int hz);

    // Drops everything queued; the next tone starts afresh.
    void clear();

    // Writes the next n samples; silence where nothing is queued.
    void render(std::int16_t* out, std::size_t n);

    bool empty() const { return count_ == 0; }
    std::int64_t queuedSamples() const { return queued_; }
    int rate() const { return rate_; }

private:
    struct Segment {
        int hz;  // 0: silence
        std::int64_t samples;
    };

    std::int64_t boundary(Micros t) const;  // samples from runStart_ to t, rounded
    void push(int hz, std::int64_t samples);

    int rate_;
    std::int64_t lead_;
    int amplitude_;
    std::array<Segment, CAPACITY> ring_{};
    std::size_t head_ = 0;
    std::size_t count_ = 0;
    std::int64_t queued_ = 0;
    Micros runStart_ = 0;  // the time that boundary 0 of the current run stands for
    Micros runEnd_ = 0;    // where the last queued tone ends
    int phase_ = 0;        // position within the cycle, in 1/rate_ of a cycle
};

}  // namespace con
