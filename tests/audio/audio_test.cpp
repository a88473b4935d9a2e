// The speaker end to end: tones go through the Audio seam with real monotonic
// times, SDL's disk driver records what the device was given, and the recording
// is measured. The analysis itself is checked first on generated samples.
#include "speaker/audio.h"

#include <gtest/gtest.h>
#include <time.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "speaker/squarewave.h"
#include "tests/support/samples.h"
#include "tests/support/scratchdir.h"

namespace {

using con::Micros;
namespace fs = std::filesystem;

constexpr double TICKS_PER_SECOND = 18.2;

Micros ticksToMicros(int ticks) {
    return std::llround(ticks * 1e6 / TICKS_PER_SECOND);
}

Micros monotonicNow() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return Micros{ts.tv_sec} * 1'000'000 + ts.tv_nsec / 1'000;
}

void sleepUntil(Micros t) {
    const timespec ts{static_cast<time_t>(t / 1'000'000), static_cast<long>(t % 1'000'000) * 1'000};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) != 0) {
    }
}

void sleepFor(Micros d) {
    sleepUntil(monotonicNow() + d);
}

// Sets environment variables for the life of the object and puts back what was there.
class ScopedEnv {
public:
    void set(const char* name, const std::optional<std::string>& value) {
        const char* old = std::getenv(name);
        saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second) {
                setenv(it->first.c_str(), it->second->c_str(), 1);
            } else {
                unsetenv(it->first.c_str());
            }
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Keeps the one-tone timeline the way the console does: a tone waits for the one
// sounding to end and then follows it exactly; otherwise it starts now.
class Speaker {
public:
    explicit Speaker(con::Audio& audio) : audio_(audio) {}
    void play(int hz, int ticks) {
        Micros start = monotonicNow();
        if (end_ > start) {
            sleepUntil(end_);
            start = end_;
        }
        end_ = start + ticksToMicros(ticks);
        audio_.tone(start, end_, hz);
    }
    void waitForEnd() const { sleepUntil(end_); }

private:
    con::Audio& audio_;
    Micros end_ = 0;
};

struct Expected {
    int hz;
    int ticks;
};

// --- the analysis, on samples made by the generator --------------------------------

struct AnalysisCase {
    const char* name;
    // Tones as (gap before it in ms, hz, ticks); a gap of 0 is back to back.
    std::vector<std::tuple<int, int, int>> tones;
};

void PrintTo(const AnalysisCase& c, std::ostream* os) {
    *os << c.name;
}

class SampleAnalysis : public ::testing::TestWithParam<AnalysisCase> {};

TEST_P(SampleAnalysis, RecoversFrequencyAndLengthOfEachTone) {
    const int rate = con::AUDIO_RATE;
    con::SquareWave wave(rate, 480);
    std::vector<std::pair<int, std::int64_t>> want;  // hz, samples
    Micros t = 0;
    for (const auto& [gapMs, hz, ticks] : GetParam().tones) {
        t += gapMs * 1000;
        const Micros end = t + ticksToMicros(ticks);
        ASSERT_TRUE(wave.schedule(t, end, hz));
        want.push_back({hz, std::llround(end * 1e-6 * rate) - std::llround(t * 1e-6 * rate)});
        t = end;
    }
    std::vector<std::int16_t> out(static_cast<std::size_t>(wave.queuedSamples() + 1000));
    wave.render(out.data(), out.size());

    const auto tones = samples::findTones(out, rate);
    ASSERT_EQ(tones.size(), want.size());
    for (std::size_t i = 0; i < tones.size(); ++i) {
        SCOPED_TRACE("tone " + std::to_string(i));
        EXPECT_NEAR(tones[i].hz, want[i].first, want[i].first * 0.001);
        // The split between back-to-back tones lands within a couple of samples.
        EXPECT_NEAR(static_cast<double>(tones[i].span.length), static_cast<double>(want[i].second), 3.0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Tones, SampleAnalysis,
    ::testing::Values(AnalysisCase{"one_tone", {{0, 440, 4}}},
                      AnalysisCase{"up_back_to_back", {{0, 440, 4}, {0, 1000, 2}}},
                      AnalysisCase{"down_back_to_back", {{0, 2500, 3}, {0, 360, 2}}},
                      AnalysisCase{"lowest_to_high", {{0, 50, 4}, {0, 2500, 2}, {0, 5000, 1}}},
                      AnalysisCase{"with_gaps", {{0, 1510, 1}, {30, 1000, 1}, {0, 440, 2}, {200, 2500, 3}}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- the device: recorded through SDL's disk driver --------------------------------

class RecordedAudio : public ::testing::Test {
protected:
    void SetUp() override {
        if (!con::audioBuiltIn()) GTEST_SKIP() << "built without SDL2: the speaker is silent";
        file_ = dir_.file("speaker.raw");
        env_.set("SDL_AUDIODRIVER", "disk");
        env_.set("SDL_DISKAUDIOFILE", file_);
        env_.set("SDL_DISKAUDIODELAY", std::nullopt);  // the driver's own pace: real time
        audio_ = con::makeAudio();
        ASSERT_TRUE(audio_->available()) << "the disk driver did not open " << file_;
    }

    // Waits until the recording holds `count` tones and some silence after the last,
    // then closes the device so the file is complete, and returns the tones.
    std::vector<samples::Tone> recordedTones(std::size_t count) {
        const Micros deadline = monotonicNow() + 10'000'000;
        const std::size_t after = con::AUDIO_RATE / 50;  // 20 ms
        while (monotonicNow() < deadline) {
            const auto s = samples::loadRawS16(file_);
            const auto tones = samples::findTones(s, con::AUDIO_RATE);
            if (tones.size() >= count && tones.back().span.end() + after <= s.size()) break;
            sleepFor(50'000);
        }
        audio_.reset();
        recording_ = samples::loadRawS16(file_);
        return samples::findTones(recording_, con::AUDIO_RATE);
    }

    void expectTone(const samples::Tone& got, Expected want) {
        SCOPED_TRACE(std::to_string(want.hz) + " Hz for " + std::to_string(want.ticks) + " ticks");
        const double seconds = static_cast<double>(got.span.length) / con::AUDIO_RATE;
        const double wantSeconds = want.ticks / TICKS_PER_SECOND;
        const double hzError = (got.hz - want.hz) / want.hz;
        const double durationError = seconds - wantSeconds;
        std::printf("tone %5d Hz x %d ticks: measured %9.3f Hz (%+.4f %%), %8.3f ms (%+.3f ms)\n", want.hz,
                    want.ticks, got.hz, hzError * 100, seconds * 1e3, durationError * 1e3);
        EXPECT_LT(std::abs(hzError), 0.005) << "measured " << got.hz << " Hz";
        EXPECT_LT(std::abs(durationError), 0.002) << "measured " << seconds * 1e3 << " ms";
    }

    support::ScratchDir dir_;
    ScopedEnv env_;
    std::string file_;
    std::unique_ptr<con::Audio> audio_;
    std::vector<std::int16_t> recording_;
};

TEST_F(RecordedAudio, BackToBackTonesAndATonePlayedAfterAGap) {
    const std::vector<Expected> want{{440, 4}, {1000, 2}, {2500, 3}};
    Speaker speaker(*audio_);
    speaker.play(440, 4);
    speaker.play(1000, 2);
    speaker.waitForEnd();
    sleepFor(100'000);
    speaker.play(2500, 3);
    speaker.waitForEnd();

    const auto tones = recordedTones(want.size());
    ASSERT_EQ(tones.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) expectTone(tones[i], want[i]);
    // The first two sound as one run, with no silence between them; the third on its own.
    const auto spans = samples::soundingSpans(recording_, 0, 1);
    ASSERT_EQ(spans.size(), 2u) << "the back-to-back tones came apart, or the gap closed";
    EXPECT_EQ(spans[0].start, tones[0].span.start);
    EXPECT_EQ(spans[0].end(), tones[1].span.end());
}

TEST_F(RecordedAudio, CutSilencesATonePartWayAndTheNextOnePlaysWhole) {
    Speaker speaker(*audio_);
    speaker.play(1500, 15);
    sleepFor(60'000);
    audio_->cut();
    Speaker after(*audio_);  // the console forgets the cut tone's end
    after.play(2500, 2);
    after.waitForEnd();

    const auto tones = recordedTones(2);
    ASSERT_EQ(tones.size(), 2u);
    EXPECT_NEAR(tones[0].hz, 1500, 1500 * 0.005);
    EXPECT_LT(static_cast<double>(tones[0].span.length) / con::AUDIO_RATE, 15 / TICKS_PER_SECOND - 0.3)
        << "the cut tone sounded almost to its end";
    expectTone(tones[1], {2500, 2});
}

// --- falling back to silence ------------------------------------------------------

struct FallbackCase {
    const char* name;
    const char* driver;
    bool fileInMissingDirectory;
};

void PrintTo(const FallbackCase& c, std::ostream* os) {
    *os << c.name;
}

class AudioFallback : public ::testing::TestWithParam<FallbackCase> {};

TEST_P(AudioFallback, IsSilentAndStillTakesEveryCall) {
    support::ScratchDir dir;
    ScopedEnv env;
    env.set("SDL_AUDIODRIVER", GetParam().driver);
    const fs::path file =
        GetParam().fileInMissingDirectory ? dir.file("missing/out.raw") : dir.file("out.raw");
    env.set("SDL_DISKAUDIOFILE", file.string());
    auto audio = con::makeAudio();
    EXPECT_FALSE(audio->available());
    const Micros now = monotonicNow();
    audio->tone(now, now + 1000, 440);
    audio->bell(now + 1000, now + 2000);
    audio->cut();
    EXPECT_FALSE(fs::exists(file));
}

INSTANTIATE_TEST_SUITE_P(Devices, AudioFallback,
                         ::testing::Values(FallbackCase{"unknown_driver", "no-such-driver", false},
                                           FallbackCase{"disk_file_cannot_be_made", "disk", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
