// Analysis of recorded speaker output: raw signed 16-bit mono samples, as SDL's
// disk audio driver writes them. Finds where tones sound, splits back-to-back
// tones where the frequency changes, and measures each one's frequency.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace samples {

using Samples = std::span<const std::int16_t>;

struct Span {
    std::size_t start = 0;
    std::size_t length = 0;
    std::size_t end() const { return start + length; }
};

struct Tone {
    Span span;
    double hz = 0;
};

// The whole file, in native byte order (SDL's S16SYS). Throws std::runtime_error
// when it cannot be read.
std::vector<std::int16_t> loadRawS16(const std::string& path);

// Runs of samples louder than threshold, split where at least minGap quiet samples
// lie between them.
std::vector<Span> soundingSpans(Samples s, int threshold = 0, std::size_t minGap = 48);

// The sample indices within span where the sign flips (the first sample of the new sign).
std::vector<std::size_t> signChanges(Samples s, Span span);

// Frequency from the sign changes inside span: half a cycle between neighbours.
// 0 when there are fewer than two.
double frequency(Samples s, Span span, int rate);

// Splits a sounding span where its half-period changes by more than tolerance
// (relative, plus a sample for rounding), so tones played back to back come apart.
// The split is placed inside the half-cycle that straddles the change, assuming the
// wave's phase runs on across it.
std::vector<Span> splitAtFrequencyChanges(Samples s, Span span, double tolerance = 0.08);

// Every tone in the recording: sounding spans, split, with their frequencies.
std::vector<Tone> findTones(Samples s, int rate, std::size_t minGap = 48);

}  // namespace samples
