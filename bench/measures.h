// The benchmark's measurements, each of one form of vorlith in a fresh session.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "bench/game.h"

namespace bench {

struct Idle {
    double cpuShare = 0;                  // utime+stime over wall time, of one core
    double scheduledShare = 0;            // the same from the scheduler's nanoseconds (-1: not kept)
    std::vector<double> clockLatenessMs;  // per wall-clock second: its text's arrival after it
    int seconds = 0;                      // whole seconds that began in the window
    int missed = 0;                       // of those, seconds whose text never came
};
// The playing screen left alone for span.
Idle measureIdle(Form form, std::chrono::seconds span);
// The same of a game already playing in s, whichever puzzle it is.
Idle idleOf(e2e::Session& s, std::chrono::seconds span);

struct Moves {
    std::vector<double> bytes;      // written per accepted move
    std::vector<double> latencyMs;  // key written to the move's last byte
    int unseen = 0;                 // moves whose screen never appeared before the next key
};
// count accepted moves, one key every pace, in a terminal of the given size.
Moves measureMoves(Form form, int count, std::chrono::milliseconds pace, TerminalSize size = {});
// The same moves made by mouse presses (SGR clicks) on the square beside the hole.
Moves measurePresses(Form form, int count, std::chrono::milliseconds pace);
// Moves round the block of four from the standard start's hole (down, right, up,
// left) in s, inputs[i % 4] making move i: the arrows, or the presses that do the same.
Moves movesRoundTheBlock(e2e::Session& s, int count, std::chrono::milliseconds pace,
                         const std::vector<std::string>& inputs);
// The same in a game already playing in s: keys[i % keys.size()] for move i, and
// shown(replay, i) tells when the screen shows move i done.
Moves movesOf(e2e::Session& s, int count, std::chrono::milliseconds pace,
              const std::vector<std::string>& keys, const std::function<bool(const Replay&, int)>& shown);

// Milliseconds from starting the program to the complete playing screen, per run.
std::vector<double> measureStartup(Form form, int runs);

struct ToneTiming {
    std::string what;
    double expectedMs = 0, measuredMs = 0;
    double errorMs() const { return measuredMs - expectedMs; }
};
struct Tones {
    std::vector<ToneTiming> tones;
    std::string problem;  // empty when the recording held the tones expected
};
// The start tone, a refused move, two moves, and the celebration of the solving
// move, recorded through SDL's disk driver and measured from the samples.
Tones measureTones(Form form);

}  // namespace bench
