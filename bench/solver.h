// The hints' solver in the benchmark: time to the first hint and the solution's
// length against its lower bound and the optimum, on the shipped starts of both
// puzzles and on seeded random deals of each large picture.
#pragma once

#include "bench/report.h"

namespace bench {

// `deals` random deals of each large picture; `optimumSamples` large starts, spread
// over the pictures, whose optimum an exact search is given up to ten seconds to find.
void solverRows(Report& report, int deals, int optimumSamples);

}  // namespace bench
