// A fake machine for unit tests: a virtual clock that jumps forward on every wait,
// scripted keys with idle gaps between them, a display that keeps the last frame,
// a recorded tone timeline, and a launcher that records the program and unwinds.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "console/platform.h"

namespace fake {

using con::Key;
using con::Micros;

inline constexpr Micros SECOND = 1'000'000;
inline constexpr Micros MS = 1'000;

// Thrown by the launcher instead of replacing or ending the process.
struct ProgramReplaced {
    std::string name;
    std::vector<Key> pendingKeys;
};
struct ProgramEnded {
    int status;
};
// Thrown by the keyboard once the script is used up and the program has waited
// `tail` beyond the last key: how a test stops a program that never returns.
struct KeysExhausted {};

// How a program run on the fake platform stopped: the name of the program that
// replaced it, "end", "keys" when the script ran out, or "returned".
template <class Program>
std::string stoppedBy(Program&& program) {
    try {
        program();
    } catch (const ProgramReplaced& r) {
        return r.name;
    } catch (const ProgramEnded&) {
        return "end";
    } catch (const KeysExhausted&) {
        return "keys";
    }
    return "returned";
}

class FakeClock : public con::Clock {
public:
    Micros now() override { return now_; }
    double secondsSinceMidnight() override;
    void advanceTo(Micros t) {
        if (t > now_) now_ = t;
    }
    void advanceBy(Micros d) { now_ += d; }
    // Time of day at monotonic time 0, in seconds since midnight (default 10:00:00.25).
    double midnightOffset = 10 * 3600 + 0.25;

private:
    Micros now_ = 0;
};

class FakeKeyboard : public con::Keyboard {
public:
    explicit FakeKeyboard(FakeClock& clock) : clock_(clock) {}
    // A key that arrives `gap` after the previous scripted key was delivered
    // (the first: `gap` after the monotonic time it is typed at).
    void type(con::Input input, Micros gap = 0);
    void typeChar(char c, Micros gap = 0) { type(Key::character(static_cast<std::uint8_t>(c)), gap); }
    void typeScan(std::uint8_t scan, Micros gap = 0) { type(Key::scan(scan), gap); }
    void typeText(const std::string& text, Micros gapEach = 0);
    void up(Micros gap = 0) { typeScan(con::SCAN_UP, gap); }
    void down(Micros gap = 0) { typeScan(con::SCAN_DOWN, gap); }
    void left(Micros gap = 0) { typeScan(con::SCAN_LEFT, gap); }
    void right(Micros gap = 0) { typeScan(con::SCAN_RIGHT, gap); }
    void fn(int n, Micros gap = 0) { typeScan(static_cast<std::uint8_t>(con::SCAN_F1 + n - 1), gap); }
    void esc(Micros gap = 0) { typeChar(27, gap); }
    void enter(Micros gap = 0) { typeChar(13, gap); }
    // A pointer press on page cell (row, col), and a swipe that starts there.
    void press(int row, int col, Micros gap = 0) { type(con::Press::at(row, col), gap); }
    // The player turning away from the front end (a page out of sight).
    void leave(Micros gap = 0) { type(con::Input::playerLeft(), gap); }
    void swipe(int row, int col, std::uint8_t arrow, Micros gap = 0) {
        type(con::Press::swipeFrom(row, col, arrow), gap);
    }

    std::optional<con::Input> nextInput(Micros deadline) override;
    void discardPending() override;
    bool sessionEnded() override { return hangUpAt >= 0 && clock_.now() >= hangUpAt; }

    // The monotonic time the session ends from outside (a hang-up); -1: never.
    // Keys scripted for later are never delivered.
    Micros hangUpAt = -1;
    bool scriptDone() const { return script_.empty(); }
    std::size_t delivered() const { return delivered_; }
    Micros tail = 60 * SECOND;

private:
    struct Scripted {
        con::Input input;
        Micros gap;
    };
    FakeClock& clock_;
    std::deque<Scripted> script_;
    Micros last_ = -1;  // delivery time of the previous key
    std::size_t delivered_ = 0;
};

class FakeDisplay : public con::Display {
public:
    void show(const con::Frame& frame) override;
    void bell() override { ++bells; }
    con::Frame last{};
    std::size_t shows = 0;
    int bells = 0;
    bool keepHistory = false;
    std::vector<con::Frame> history;
    // Row r of the last frame as UTF-8 text (40 characters).
    std::string rowText(int row) const;
};

struct ToneEvent {
    Micros t0, t1;
    int hz;
    bool bell;
};

class FakeAudio : public con::Audio {
public:
    bool available() const override { return hasDevice; }
    void tone(Micros t0, Micros t1, int hz) override { tones.push_back({t0, t1, hz, false}); }
    void bell(Micros t0, Micros t1) override { tones.push_back({t0, t1, con::BELL_HZ, true}); }
    void cut() override { ++cuts; }
    bool hasDevice = true;
    std::vector<ToneEvent> tones;
    int cuts = 0;
    // The tones that are not bells, and the number of bells.
    std::vector<ToneEvent> nonBells() const;
    int bellCount() const;
};

class FakeLauncher : public con::Launcher {
public:
    int probe(const std::string& name) override;
    int replace(const std::string& name, const std::vector<Key>& pendingKeys) override;
    [[noreturn]] void exit(int status) override;
    std::set<std::string> missing;                         // programs the game directory lacks
    std::map<std::string, std::deque<int>> probeFailures;  // errnos returned by the next probes
    std::vector<std::string> started;
};

struct FakePlatform {
    FakeClock clock;
    FakeKeyboard keys{clock};
    FakeDisplay display;
    FakeAudio audio;
    FakeLauncher launcher;
    con::Platform platform() { return {clock, keys, display, audio, launcher}; }
};

}  // namespace fake
