// vorlith as the benchmark runs it: a fixture game directory, the two forms of the
// program, and what its playing screen shows for a given board.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "bench/replay.h"
#include "tests/support/fixtures.h"
#include "tests/support/ptyharness.h"

namespace bench {

inline constexpr int ROWS = 25, COLS = 80;
inline constexpr const char* TERM = "xterm-256color";

// Ours, or the original loop's form: a poll that never sleeps and the whole page
// written again on every change.
enum class Form { Ours, Naive };

// A session of ./vorlith in dir. audio is SDL's driver ("none": no sound device).
e2e::Options vorlithOptions(const e2e::ScratchDir& dir, Form form, const std::string& audio = "none",
                            std::vector<std::pair<std::string, std::string>> env = {});

// The terminal's size for a measurement.
struct TerminalSize {
    int rows = ROWS, cols = COLS;
};

// The squares and the hole.
using fixtures::Board;

// The key the terminal sends for "up", "down", "left" or "right".
const std::string& arrowKey(const std::string& direction);

// The move box's text for a count: right-aligned in four places.
std::string countText(int moves);

// The board shows these squares and the hole, and the move box this count.
bool boardShown(const Replay& r, const Board& board, const std::string& count);
// The whole playing screen is there: board, move box, records and key legend.
bool playingScreenShown(const Replay& r, const Board& board);

// The clock box shows a time (mm:ss): the main loop runs.
bool clockText(const std::string& text);

}  // namespace bench
