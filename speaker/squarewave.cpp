/*
 * Turns timed tones into a ring of segments counted in samples and plays them back as a two-level
 * wave. schedule() appends at the tail through push(), while render() uses up the head; both
 * change the same counters, so their calls must not overlap.
 */
#include "speaker/squarewave.h"

#include <algorithm>

namespace con {

SquareWave::SquareWave(int rate, std::int64_t leadSamples, int amplitude)
    : rate_(rate), lead_(std::max<std::int64_t>(leadSamples, 0)), amplitude_(amplitude) {}

std::int64_t SquareWave::boundary(Micros t) const {
    // Rounded to the nearest sample; t never lies before runStart_.
    return ((t - runStart_) * rate_ + 500'000) / 1'000'000;
}

void SquareWave::push(int hz, std::int64_t samples) {
    if (samples <= 0) return;
    queued_ += samples;
    if (count_ > 0) {
        Segment& last = ring_[(head_ + count_ - 1) % CAPACITY];
        if (last.hz == hz) {  // one segment is as good as two of the same sound
            last.samples += samples;
            return;
        }
    }
    ring_[(head_ + count_) % CAPACITY] = {hz, samples};
    ++count_;
}

bool SquareWave::schedule(Micros t0, Micros t1, int hz) {
    if (hz <= 0 || 2 * static_cast<std::int64_t>(hz) > rate_) hz = 0;
    if (count_ == 0) {
        // The device has played everything: a new run starts at the next pull.
        if (t1 <= t0) return true;
        runStart_ = t0;
        phase_ = 0;
        // The lead lies outside the timeline: boundary() counts from runStart_, so later tones are
        // measured as if it were not there.
        push(0, lead_);
        push(hz, boundary(t1));
        runEnd_ = t1;
        return true;
    }
    t0 = std::max(t0, runEnd_);  // tones never overlap; one that would, follows on
    if (t1 <= t0) return true;
    // A tone may need two segments, gap and sound; checking for both first leaves the queue and
    // runEnd_ untouched on refusal.
    if (count_ + 2 > CAPACITY) return false;
    const std::int64_t start = boundary(t0);
    push(0, start - boundary(runEnd_));
    // Subtracting rounded boundaries keeps errors from adding up: at 32000 samples per second,
    // back-to-back tones of 110 microseconds get 4, 3 and 4 samples.
    push(hz, boundary(t1) - start);
    runEnd_ = t1;
    return true;
}

void SquareWave::clear() {
    head_ = 0;
    count_ = 0;
    queued_ = 0;
}

void SquareWave::render(std::int16_t* out, std::size_t n) {
    std::size_t i = 0;
    while (i < n && count_ > 0) {
        Segment& seg = ring_[head_];
        const std::size_t take =
            static_cast<std::size_t>(std::min<std::int64_t>(seg.samples, static_cast<std::int64_t>(n - i)));
        if (seg.hz == 0) {
            std::fill(out + i, out + i + take, std::int16_t{0});
        } else {
            const auto high = static_cast<std::int16_t>(amplitude_);
            const auto low = static_cast<std::int16_t>(-amplitude_);
            for (std::size_t k = 0; k < take; ++k) {
                out[i + k] = 2 * phase_ < rate_ ? high : low;
                // One subtraction is enough to wrap, since schedule() limits hz to half the rate.
                // At rate 32000, 1000 Hz gives 16 high samples, then 16 low.
                phase_ += seg.hz;
                if (phase_ >= rate_) phase_ -= rate_;
            }
        }
        i += take;
        seg.samples -= static_cast<std::int64_t>(take);
        queued_ -= static_cast<std::int64_t>(take);
        if (seg.samples == 0) {
            head_ = (head_ + 1) % CAPACITY;
            --count_;
        }
    }
    std::fill(out + i, out + n, std::int16_t{0});
}

}  // namespace con
