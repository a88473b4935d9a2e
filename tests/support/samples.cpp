/*
 * Turns a raw recording into tones by measuring the distances between sign changes. findTones
 * drives the work: soundingSpans cuts at silences, splitAtFrequencyChanges cuts each span where
 * the half-period moves, and frequency measures each piece. Spans hold indices into the whole
 * recording, so each step can pass its result on with the same samples.
 */
#include "tests/support/samples.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace samples {

std::vector<std::int16_t> loadRawS16(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + path);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The division drops an odd trailing byte: 5 bytes give 2 samples.
    std::vector<std::int16_t> out(bytes.size() / sizeof(std::int16_t));
    std::copy_n(bytes.data(), out.size() * sizeof(std::int16_t), reinterpret_cast<char*>(out.data()));
    return out;
}

std::vector<Span> soundingSpans(Samples s, int threshold, std::size_t minGap) {
    std::vector<Span> spans;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && std::abs(int{s[i]}) <= threshold) ++i;
        if (i == s.size()) break;
        const std::size_t start = i;
        std::size_t lastLoud = i;
        // With minGap 2 and the last loud sample at 10, quiet samples 11 and 12 end the run; they
        // stay out of the span.
        while (i < s.size() && i - lastLoud <= minGap) {
            if (std::abs(int{s[i]}) > threshold) lastLoud = i;
            ++i;
        }
        spans.push_back({start, lastLoud + 1 - start});
        i = lastLoud + 1;
    }
    return spans;
}

std::vector<std::size_t> signChanges(Samples s, Span span) {
    std::vector<std::size_t> changes;
    int sign = 0;  // of the last sample that was not zero
    for (std::size_t i = span.start; i < span.end() && i < s.size(); ++i) {
        const int now = (s[i] > 0) - (s[i] < 0);
        // Zeros keep the previous sign: +, 0, - is one change, at the -, and +, 0, + is none.
        if (now == 0) continue;
        if (sign != 0 && now != sign) changes.push_back(i);
        sign = now;
    }
    return changes;
}

double frequency(Samples s, Span span, int rate) {
    const auto t = signChanges(s, span);
    if (t.size() < 2) return 0;
    // n changes bound n - 1 half-cycles: at rate 48000, changes at 100, 150 and 200 give 48000 * 2
    // / (2 * 100) = 480 Hz.
    return rate * static_cast<double>(t.size() - 1) / (2.0 * static_cast<double>(t.back() - t.front()));
}

std::vector<Span> splitAtFrequencyChanges(Samples s, Span span, double tolerance) {
    const auto t = signChanges(s, span);
    if (t.size() < 3) return {span};
    std::vector<double> d;  // half-periods
    for (std::size_t i = 0; i + 1 < t.size(); ++i) d.push_back(static_cast<double>(t[i + 1] - t[i]));
    const auto differs = [tolerance](double x, double reference) {
        return std::abs(x - reference) > tolerance * reference + 1.0;
    };

    std::vector<Span> pieces;
    std::size_t pieceStart = span.start;
    double sum = d[0];
    double count = 1;
    std::size_t i = 1;
    while (i < d.size()) {
        const double hpA = sum / count;
        // One odd half-cycle between two ordinary ones belongs to the tone.
        if (!differs(d[i], hpA) || (i + 1 < d.size() && !differs(d[i + 1], hpA))) {
            sum += d[i];
            ++count;
            ++i;
            continue;
        }
        // The new tone's half-period, from the half-cycles after this one.
        double sumB = 0;
        double countB = 0;
        for (std::size_t j = i + 1; j < d.size() && countB < 8; ++j) {
            if (countB > 0 && differs(d[j], sumB / countB)) break;
            sumB += d[j];
            ++countB;
        }
        // With no half-cycle after it, d[i] stands for the new tone, which makes x 0 and cuts at
        // t[i].
        const double hpB = countB > 0 ? sumB / countB : d[i];
        // Half-cycle i holds x samples of the old tone and the rest of the new one;
        // together they advance the phase by half a cycle.
        double x = 0;
        // Solves x / hpA + (d[i] - x) / hpB = 1. With hpA 50, hpB 25 and d[i] 40, x is 30: 30 / 50
        // + 10 / 25 = 1.
        if (hpA != hpB) x = (1.0 - d[i] / hpB) / (1.0 / hpA - 1.0 / hpB);
        x = std::clamp(x, 0.0, d[i]);
        const std::size_t cut = t[i] + static_cast<std::size_t>(std::lround(x));
        pieces.push_back({pieceStart, cut - pieceStart});
        pieceStart = cut;
        // The mixed half-cycle enters neither mean; the next one starts the new tone's.
        ++i;
        if (i < d.size()) {
            sum = d[i];
            count = 1;
            ++i;
        }
    }
    pieces.push_back({pieceStart, span.end() - pieceStart});
    return pieces;
}

std::vector<Tone> findTones(Samples s, int rate, std::size_t minGap) {
    std::vector<Tone> tones;
    for (const Span& sounding : soundingSpans(s, 0, minGap)) {
        for (const Span& piece : splitAtFrequencyChanges(s, sounding)) {
            // A piece with fewer than two sign changes is still listed, at 0 Hz.
            tones.push_back({piece, frequency(s, piece, rate)});
        }
    }
    return tones;
}

}  // namespace samples
