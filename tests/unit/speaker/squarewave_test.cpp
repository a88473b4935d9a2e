// The speaker's sample generator on its own: tones on the microsecond timeline
// in, square-wave samples out.
#include "speaker/squarewave.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using con::Micros;
using con::SquareWave;

// At this rate 1000 us is exactly 48 samples, so the tests that use whole thousands of
// microseconds can state their counts without rounding: 100'000 us is 4800.
constexpr int RATE = 48'000;
constexpr int AMPLITUDE = SquareWave::DEFAULT_AMPLITUDE;

Micros ticks(int n) {
    // The product is rounded once, so ticks(10) is 549451 us while ten steps of ticks(1) make
    // 549450. Tests that advance by ticks(1) must therefore take their end time from the running
    // sum.
    return std::llround(n * 1e6 / 18.2);
}

// The sample a time falls on, counted from the start of the run.
std::int64_t sampleAt(Micros t, int rate = RATE) {
    return std::llround(static_cast<double>(t) * rate / 1e6);
}

// The buffer is sized from the queue before render() drains it. A non-zero `extra` pulls past the
// end, which shows what is written once the queue has run dry.
std::vector<std::int16_t> renderAll(SquareWave& wave, std::size_t extra = 0) {
    std::vector<std::int16_t> out(static_cast<std::size_t>(wave.queuedSamples()) + extra);
    wave.render(out.data(), out.size());
    return out;
}

// Counts over the half-open range [from, to) with no bounds check, so `to` must not exceed
// s.size(). A sounding sample is never 0, so the result is the number of samples that carry a
// tone.
std::size_t countNonZero(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to) {
    std::size_t n = 0;
    for (std::size_t i = from; i < to; ++i) n += s[i] != 0;
    return n;
}

std::size_t countSignChanges(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to) {
    std::size_t n = 0;
    // Zero counts as not positive, so a step from silence to a low half is no change. Starting at
    // from + 1 leaves out a flip on the border with the samples before the range.
    for (std::size_t i = from + 1; i < to; ++i) n += (s[i] > 0) != (s[i - 1] > 0);
    return n;
}

// --- durations ---------------------------------------------------------------------

struct RunCase {
    const char* name;
    int rate;
    std::vector<std::pair<int, int>> tones;  // hz, ticks; back to back from time 0
};

// GoogleTest finds this overload by argument-dependent lookup and shows the case's name in its
// messages.
void PrintTo(const RunCase& c, std::ostream* os) {
    *os << c.name;
}

class BackToBack : public ::testing::TestWithParam<RunCase> {};

TEST_P(BackToBack, EachToneTakesTheSamplesBetweenItsRoundedEnds) {
    const RunCase& c = GetParam();
    const std::int64_t lead = 100;
    SquareWave wave(c.rate, lead);
    Micros t = 0;
    std::int64_t total = 0;
    for (const auto& [hz, n] : c.tones) {
        const std::int64_t before = wave.queuedSamples();
        ASSERT_TRUE(wave.schedule(t, t + ticks(n), hz));
        // The length is the difference of two rounded ends, not a rounded length. At 48'000, ticks
        // end at 54945 us and 109890 us, samples 2637 and 5275, so the first tone gets 2637
        // samples and the second 2638.
        const std::int64_t want = sampleAt(t + ticks(n), c.rate) - sampleAt(t, c.rate);
        // The lead is queued once, ahead of the first tone. Every case has positive lengths, so t
        // is 0 only on the first pass.
        EXPECT_EQ(wave.queuedSamples() - before, want + (t == 0 ? lead : 0)) << hz << " Hz at " << t << " us";
        total += want;
        t += ticks(n);
    }
    const auto out = renderAll(wave, 500);
    EXPECT_EQ(countNonZero(out, 0, lead), 0u) << "the lead is silent";
    EXPECT_EQ(countNonZero(out, lead, out.size()), static_cast<std::size_t>(total)) << "no gap, no tail";
    // The count above also covers the 500 extra samples. Finding the same total in this narrower
    // window proves that the sound is unbroken from the lead onwards and that the extra samples
    // are zero.
    EXPECT_EQ(countNonZero(out, lead, lead + total), static_cast<std::size_t>(total));
}

// The device rates move the rounding: one tick is about 2637.36 samples at 48'000 but about
// 2423.07 at 44'100.
INSTANTIATE_TEST_SUITE_P(
    Runs, BackToBack,
    ::testing::Values(RunCase{"two_tones", RATE, {{440, 4}, {1000, 2}}},
                      RunCase{"one_tick_each", RATE, {{500, 1}, {600, 1}, {700, 1}, {800, 1}, {900, 1}}},
                      RunCase{"long_and_short", RATE, {{50, 15}, {5000, 1}, {2500, 3}, {37, 2}}},
                      RunCase{"device_at_44100", 44'100, {{440, 1}, {880, 1}, {440, 1}, {880, 1}}},
                      RunCase{"device_at_22050", 22'050, {{1500, 10}, {1500, 10}, {300, 3}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SquareWave, CelebrationSweepOf232OneTickTonesDoesNotDrift) {
    SquareWave wave(RATE);
    std::vector<int> sweep;
    // From 360 to 1510 in tens is 116 tones, and the way down repeats 1510, so two neighbours at
    // the top share a frequency.
    for (int hz = 360; hz <= 1510; hz += 10) sweep.push_back(hz);
    for (int hz = 1510; hz >= 360; hz -= 10) sweep.push_back(hz);
    ASSERT_EQ(sweep.size(), 232u);

    // Times as the console makes them: each tone ends one tick after the last.
    const Micros start = 5'000'123;
    Micros t = start;
    std::vector<std::int64_t> lengths;
    for (int hz : sweep) {
        const std::int64_t before = wave.queuedSamples();
        ASSERT_TRUE(wave.schedule(t, t + ticks(1), hz));
        lengths.push_back(wave.queuedSamples() - before);
        t += ticks(1);
    }
    // Rounding each tone alone would lose 84 samples (1.75 ms) over the sweep.
    EXPECT_EQ(wave.queuedSamples(), sampleAt(t - start));
    const double perTone = static_cast<double>(ticks(1)) * RATE / 1e6;
    const auto out = renderAll(wave);
    std::size_t at = 0;
    for (std::size_t i = 0; i < sweep.size(); ++i) {
        SCOPED_TRACE("tone " + std::to_string(i) + " at " + std::to_string(sweep[i]) + " Hz");
        EXPECT_GE(lengths[i], static_cast<std::int64_t>(std::floor(perTone)));
        EXPECT_LE(lengths[i], static_cast<std::int64_t>(std::ceil(perTone)));
        const auto len = static_cast<std::size_t>(lengths[i]);
        // Two changes per cycle: 360 Hz over 2637 samples gives about 39.6. The tolerance of 2
        // allows for the half waves cut at either end of the tone.
        const double changes = 2.0 * sweep[i] * static_cast<double>(len) / RATE;
        EXPECT_NEAR(static_cast<double>(countSignChanges(out, at, at + len)), changes, 2.0);
        at += len;
    }
}

// --- the wave ----------------------------------------------------------------------

class Frequency : public ::testing::TestWithParam<int> {};

TEST_P(Frequency, OneSecondHasTwoSignChangesPerCycleAndEvenHalves) {
    const int hz = GetParam();
    SquareWave wave(RATE);
    ASSERT_TRUE(wave.schedule(0, 1'000'000, hz));
    const auto out = renderAll(wave);
    ASSERT_EQ(out.size(), static_cast<std::size_t>(RATE));
    // The first half wave has no change before it, so a count one short of 2 * hz is right. At
    // 24'000 Hz each sample flips, which gives 47'999 changes.
    EXPECT_NEAR(static_cast<double>(countSignChanges(out, 0, out.size())), 2.0 * hz, 1.0);
    for (std::int16_t v : out) ASSERT_TRUE(v == AMPLITUDE || v == -AMPLITUDE) << v;
    // High and low halves of equal length: within half a cycle over the second.
    const auto high = static_cast<double>(std::count(out.begin(), out.end(), AMPLITUDE));
    // The tolerance is one half cycle in samples plus one: about 650 at 37 Hz, but only 2 at
    // 24'000 Hz.
    EXPECT_NEAR(high, RATE / 2.0, RATE / (2.0 * hz) + 1);
}

INSTANTIATE_TEST_SUITE_P(Tones, Frequency,
                         ::testing::Values(37, 50, 440, 800, 1000, 1510, 2500, 5000, 24'000));

class Inaudible : public ::testing::TestWithParam<int> {};

TEST_P(Inaudible, SoundsAsSilenceButKeepsItsTime) {
    SquareWave wave(RATE);
    ASSERT_TRUE(wave.schedule(0, 100'000, 440));
    // An inaudible tone is still accepted and takes up its 4800 samples. If it were dropped, the
    // 1000 Hz tone would no longer begin at sample 9600.
    ASSERT_TRUE(wave.schedule(100'000, 200'000, GetParam()));
    ASSERT_TRUE(wave.schedule(200'000, 300'000, 1000));
    const auto out = renderAll(wave);
    ASSERT_EQ(out.size(), 14'400u);
    EXPECT_EQ(countNonZero(out, 0, 4800), 4800u);
    EXPECT_EQ(countNonZero(out, 4800, 9600), 0u);
    EXPECT_EQ(countNonZero(out, 9600, 14'400), 4800u);
}

// 24'001 is just above half the sample rate, the highest frequency a square wave can have here;
// 24'000 itself is tested as audible above.
INSTANTIATE_TEST_SUITE_P(Tones, Inaudible, ::testing::Values(0, -440, 24'001, 32'767));

TEST(SquareWave, RenderingInChunksGivesTheSameSamples) {
    const auto make = [] {
        SquareWave wave(RATE, 37);
        wave.schedule(1000, 1000 + ticks(2), 440);
        wave.schedule(1000 + ticks(2), 1000 + ticks(3), 2500);
        // Starting 7000 us after the previous end puts a silence of about 336 samples in the
        // queue, so the chunks must also cross a gap.
        wave.schedule(1000 + ticks(3) + 7'000, 1000 + ticks(5), 5000);
        return wave;
    };
    SquareWave whole = make();
    const auto reference = renderAll(whole, 100);
    // The position within a half wave and within a tone must survive from one pull to the next.
    // Single samples test this at every point, while the second pull of 4096 runs from the first
    // tone through the whole second one into the gap.
    for (std::size_t chunk : {1u, 7u, 480u, 4096u}) {
        SCOPED_TRACE("chunks of " + std::to_string(chunk));
        SquareWave wave = make();
        std::vector<std::int16_t> out(reference.size());
        for (std::size_t i = 0; i < out.size(); i += chunk)
            wave.render(out.data() + i, std::min(chunk, out.size() - i));
        EXPECT_EQ(out, reference);
    }
}

// --- gaps, overlaps and cuts -------------------------------------------------------

TEST(SquareWave, AGapWhileAudioIsQueuedBecomesSilenceOfItsLength) {
    SquareWave wave(RATE, 480);
    ASSERT_TRUE(wave.schedule(0, 100'000, 440));
    ASSERT_TRUE(wave.schedule(150'000, 200'000, 1000));
    const auto out = renderAll(wave, 1000);
    EXPECT_EQ(countNonZero(out, 0, 480), 0u);
    EXPECT_EQ(countNonZero(out, 480, 480 + 4800), 4800u);
    EXPECT_EQ(countNonZero(out, 480 + 4800, 480 + 7200), 0u);
    EXPECT_EQ(countNonZero(out, 480 + 7200, 480 + 9600), 2400u);
    EXPECT_EQ(countNonZero(out, 480 + 9600, out.size()), 0u);
}

TEST(SquareWave, AToneAfterTheQueueRanDryStartsAtTheNextPullAfterTheLead) {
    SquareWave wave(RATE, 480);
    ASSERT_TRUE(wave.schedule(0, 100'000, 440));
    renderAll(wave, 2000);
    EXPECT_TRUE(wave.empty());
    ASSERT_TRUE(wave.schedule(3'000'000, 3'050'000, 1000));
    // The 2.9 seconds since the first tone are not filled with silence. The new run gets a fresh
    // lead of 480 samples and then its own 50'000 us, 2400 samples.
    EXPECT_EQ(wave.queuedSamples(), 480 + 2400);
    const auto out = renderAll(wave);
    EXPECT_EQ(countNonZero(out, 0, 480), 0u);
    EXPECT_EQ(countNonZero(out, 480, out.size()), 2400u);
}

TEST(SquareWave, AnOverlappingToneFollowsOnAndAnEmptyOneIsIgnored) {
    SquareWave wave(RATE);
    ASSERT_TRUE(wave.schedule(0, 100'000, 440));
    // The result is true even though nothing is queued, so a true return does not mean that sound
    // was added.
    ASSERT_TRUE(wave.schedule(100'000, 100'000, 1000));  // no length
    ASSERT_TRUE(wave.schedule(120'000, 110'000, 1000));  // ends before it starts
    EXPECT_EQ(wave.queuedSamples(), 4800);
    ASSERT_TRUE(wave.schedule(90'000, 150'000, 1000));  // starts before the last one ended
    // Only the part after the queued end at 100'000 us is added: 50'000 us, or 2400 samples on top
    // of 4800.
    EXPECT_EQ(wave.queuedSamples(), 7200);
    ASSERT_TRUE(wave.schedule(140'000, 145'000, 2500));  // wholly inside what is queued
    EXPECT_EQ(wave.queuedSamples(), 7200);
}

TEST(SquareWave, ClearDropsEverythingAndTheNextToneStartsAfresh) {
    SquareWave wave(RATE, 480);
    ASSERT_TRUE(wave.schedule(0, ticks(10), 1500));
    ASSERT_TRUE(wave.schedule(ticks(10), ticks(12), 2500));
    std::vector<std::int16_t> some(2000);
    // This pull takes the 480 samples of lead and 1520 of the first tone, so clear() has to cut a
    // tone that is already sounding.
    wave.render(some.data(), some.size());
    EXPECT_GT(countNonZero(some, 0, some.size()), 0u);

    wave.clear();
    EXPECT_TRUE(wave.empty());
    EXPECT_EQ(wave.queuedSamples(), 0);
    // Filled with ones so that the check for zeros proves render() writes silence into the buffer
    // and does not leave it untouched.
    std::vector<std::int16_t> after(20'000, 1);
    wave.render(after.data(), after.size());
    EXPECT_EQ(countNonZero(after, 0, after.size()), 0u);

    // The cut tone's end no longer counts: a tone before it starts a new run.
    ASSERT_TRUE(wave.schedule(ticks(1), ticks(3), 440));
    EXPECT_EQ(wave.queuedSamples(), 480 + sampleAt(ticks(3) - ticks(1)));
    const auto out = renderAll(wave);
    EXPECT_EQ(countNonZero(out, 0, 480), 0u);
    EXPECT_EQ(countNonZero(out, 480, out.size()), out.size() - 480);
}

TEST(SquareWave, AFullQueueRefusesATonePlacedAndRecoversOnceDrained) {
    SquareWave wave(RATE);
    Micros t = 0;
    std::size_t accepted = 0;
    // Alternating tones cannot merge, so each takes a segment of its own.
    while (wave.schedule(t, t + 1000, accepted % 2 ? 440 : 1000)) {
        // The time advances only after an accepted tone, so at the refusal t is the end of what is
        // queued.
        t += 1000;
        ++accepted;
        ASSERT_LE(accepted, SquareWave::CAPACITY);
    }
    EXPECT_GE(accepted, SquareWave::CAPACITY - 2);
    const std::int64_t queued = wave.queuedSamples();
    EXPECT_EQ(queued, sampleAt(t));  // the refused tone left nothing behind
    const auto out = renderAll(wave);
    EXPECT_EQ(countNonZero(out, 0, out.size()), out.size());
    EXPECT_TRUE(wave.empty());
    // Draining frees the segments, so a tone at the very time that was refused is now accepted.
    EXPECT_TRUE(wave.schedule(t, t + 1000, 440));
}

}  // namespace
