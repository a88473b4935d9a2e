// What both puzzles' end-of-game unit tests share: a display that notes when each
// frame was shown, a fixture that plays on it, and readers of the celebration: its
// tones, its blinking frames and its run of solid colour pages.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "puzzle/game.h"
#include "tests/support/fake_platform.h"
#include "tests/support/pagechanges.h"

namespace puzzle::testing {

// n ticks of the PC timer, in microseconds.
inline fake::Micros ticks(int n) {
    return std::llround(n * 1e6 / con::TICKS_PER_SECOND);
}

inline std::string bytes(std::initializer_list<int> list) {
    std::string s;
    for (int b : list) s += static_cast<char>(b);
    return s;
}
// Moves records: 1 and 9999 moves.
inline const std::string REC_1 = bytes({0x01, 0x00, 0x20, 0x20});
inline const std::string REC_9999 = bytes({0x0F, 0x27, 0x20, 0x20});

using fake::TimedDisplay;

// A puzzle fixture (`Base`) whose console shows on a TimedDisplay, with a game of
// the given kind on it.
template <class Base>
struct TimedFixture : Base {
    TimedDisplay display{this->fp.clock};

    explicit TimedFixture(const PuzzleKind& kind) {
        this->console = std::make_unique<con::Console>(
            con::Platform{this->fp.clock, this->fp.keys, display, this->fp.audio, this->fp.launcher},
            this->dir.path());
        this->game = std::make_unique<Game>(*this->console, kind);
    }
    ~TimedFixture() override {
        this->game.reset();
        this->console.reset();
    }

    // The playing page cleared and on view, in 40 columns with the help pages
    // built and the records loaded, as before the board is drawn.
    void preparePlayPage() {
        this->console->setTextMode40();
        this->game->buildHelpPages();
        this->console->selectPages(PLAY_PAGE, PLAY_PAGE);
        this->console->setColors(2, 0);
        this->console->clearPage();
        this->game->loadRecords();
    }

    // The tones other than the bell that began at `t` or later.
    std::vector<fake::ToneEvent> tonesFrom(fake::Micros t) {
        std::vector<fake::ToneEvent> out;
        for (const fake::ToneEvent& e : this->fp.audio.nonBells())
            if (e.t0 >= t) out.push_back(e);
        return out;
    }
};

// The celebration's tones from the solving move at `solved`: `steps` one-tick tones
// up from 360 Hz by `stepHz`, as many down again from the top, back to back; then
// one 2500 Hz tone of 4 ticks for each of `passes` passes of blinking squares, the
// first a 150 ms pause after the last sweep tone began, each later pause shorter
// than the tone before it. `tones` holds at least those.
inline void expectCelebrationTones(const std::vector<fake::ToneEvent>& tones, fake::Micros solved,
                                   std::size_t steps, int stepHz, std::size_t passes) {
    ASSERT_GE(tones.size(), 2 * steps + passes);
    const int top = 360 + stepHz * static_cast<int>(steps - 1);
    for (std::size_t i = 0; i < 2 * steps; ++i) {
        const int hz =
            i < steps ? 360 + stepHz * static_cast<int>(i) : top - stepHz * static_cast<int>(i - steps);
        EXPECT_EQ(tones[i].hz, hz) << i;
        EXPECT_EQ(tones[i].t1 - tones[i].t0, ticks(1)) << i;
        EXPECT_EQ(tones[i].t0, i == 0 ? solved : tones[i - 1].t1) << i;  // back to back
    }
    const fake::ToneEvent& lastSweep = tones[2 * steps - 1];
    for (std::size_t j = 0; j < passes; ++j) {
        const fake::ToneEvent& t = tones[2 * steps + j];
        EXPECT_EQ(t.hz, 2500) << j;
        EXPECT_EQ(t.t1 - t.t0, ticks(4)) << j;
        EXPECT_EQ(t.t0, j == 0 ? lastSweep.t0 + 150 * fake::MS : tones[2 * steps + j - 1].t1) << j;
    }
}

// The frames shown from `from` to `to` with the board's top left cell blinking.
inline std::vector<con::Frame> blinkingFrames(const TimedDisplay& display, fake::Micros from,
                                              fake::Micros to) {
    std::vector<con::Frame> frames;
    for (const auto& [t, f] : display.shown)
        if (t >= from && t <= to && (f.at(7, 17).attr & 128) != 0) frames.push_back(f);
    return frames;
}

// The attribute of a frame of blanks all in one attribute, or -1.
inline int solidAttr(const con::Frame& f) {
    for (const con::Cell& c : f.cells)
        if (c.ch != ' ' || c.attr != f.cells[0].attr) return -1;
    return static_cast<int>(f.cells[0].attr);
}

// The first unbroken run of solid colour pages shown from `from` on, with when
// each was shown, and the index in display.shown of the frame after it.
struct ColorPages {
    std::vector<std::pair<fake::Micros, int>> flashes;
    std::size_t next;
};
inline ColorPages colorPages(const TimedDisplay& display, fake::Micros from) {
    ColorPages pages{{}, 0};
    std::size_t& i = pages.next;
    while (i < display.shown.size() &&
           (display.shown[i].first < from || solidAttr(display.shown[i].second) < 0))
        ++i;
    for (; i < display.shown.size() && solidAttr(display.shown[i].second) >= 0; ++i)
        pages.flashes.emplace_back(display.shown[i].first, solidAttr(display.shown[i].second));
    return pages;
}

// The colour pages' order: red, green, brown, blue, over and over.
inline constexpr int COLOR_PAGE_ORDER[] = {64, 32, 96, 16};

}  // namespace puzzle::testing
