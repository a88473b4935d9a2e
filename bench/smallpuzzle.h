// brenquo's rows of the benchmark.
#pragma once

#include <chrono>

#include "bench/report.h"

namespace bench {

// Idle cost and clock over idleSpan, then `moves` moves one every pace, of brenquo
// in its own and in the naive form.
void smallPuzzleRows(Report& report, std::chrono::seconds idleSpan, int moves,
                     std::chrono::milliseconds pace);

}  // namespace bench
