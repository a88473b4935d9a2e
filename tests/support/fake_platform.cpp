/*
 * Runs a console program on virtual time with scripted input. A wait for a key moves the shared
 * clock straight to the key, the hang-up or the deadline, so no real time passes. Display and
 * audio only record what they are given, for tests to inspect afterwards. Replacing or ending the
 * program throws instead, which unwinds to the test.
 */
#include "tests/support/fake_platform.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "console/cp437.h"

namespace fake {

// Wraps at midnight: an offset of 86399 s with 2 s elapsed gives 1.
double FakeClock::secondsSinceMidnight() {
    return std::fmod(midnightOffset + static_cast<double>(now_) / 1e6, 86400.0);
}

void FakeKeyboard::type(con::Input input, Micros gap) {
    script_.push_back({input, gap});
}

void FakeKeyboard::typeText(const std::string& text, Micros gapEach) {
    for (char c : text) typeChar(c, gapEach);
}

std::optional<con::Input> FakeKeyboard::nextInput(Micros deadline) {
    // The first gap counts from the first wait for input.
    if (last_ < 0) last_ = clock_.now();
    if (sessionEnded()) return std::nullopt;
    // A key due exactly at the hang-up is still delivered; only a later one is lost.
    if (hangUpAt >= 0 && deadline >= hangUpAt &&
        (script_.empty() || last_ + script_.front().gap > hangUpAt)) {
        clock_.advanceTo(hangUpAt);
        return std::nullopt;
    }
    if (!script_.empty()) {
        Micros due = last_ + script_.front().gap;
        if (due <= deadline) {
            clock_.advanceTo(due);
            const con::Input input = script_.front().input;
            script_.pop_front();
            // An overdue key arrives now, and the next gap starts here: due at 100 but read at
            // 250, a following gap of 50 ends at 300.
            last_ = clock_.now();
            ++delivered_;
            return input;
        }
        clock_.advanceTo(deadline);
        return std::nullopt;
    }
    // Measured from the last key, so repeated short waits also reach the end.
    Micros end = last_ + tail;
    if (deadline >= end) {
        clock_.advanceTo(end);
        throw KeysExhausted{};
    }
    clock_.advanceTo(deadline);
    return std::nullopt;
}

// Keys not yet delivered count as not yet typed, so nothing is dropped here:
// a scripted key arrives at its own time, after any flush.
void FakeKeyboard::discardPending() {}

void FakeDisplay::show(const con::Frame& frame) {
    last = frame;
    ++shows;
    if (keepHistory) history.push_back(frame);
}

std::string FakeDisplay::rowText(int row) const {
    std::string bytes;
    for (int col = 1; col <= con::COLS; ++col) {
        unsigned char ch = last.at(row, col).ch;
        // Character 0 reads as a space.
        bytes += static_cast<char>(ch == 0 ? 32 : ch);
    }
    return con::cp437ToUtf8(bytes);
}

std::vector<ToneEvent> FakeAudio::nonBells() const {
    std::vector<ToneEvent> out;
    for (const ToneEvent& t : tones)
        if (!t.bell) out.push_back(t);
    return out;
}

int FakeAudio::bellCount() const {
    int n = 0;
    for (const ToneEvent& t : tones) n += t.bell ? 1 : 0;
    return n;
}

int FakeLauncher::probe(const std::string& name) {
    auto it = probeFailures.find(name);
    // Queued errors are used up first, one a probe; then `missing` decides.
    if (it != probeFailures.end() && !it->second.empty()) {
        int err = it->second.front();
        it->second.pop_front();
        return err;
    }
    return missing.count(name) ? ENOENT : 0;
}

int FakeLauncher::replace(const std::string& name, const std::vector<Key>& pendingKeys) {
    // Recorded before the throw, so the name outlives the unwinding.
    started.push_back(name);
    throw ProgramReplaced{name, pendingKeys};
}

void FakeLauncher::exit(int status) {
    throw ProgramEnded{status};
}

}  // namespace fake
