// How often each puzzle's celebration changes the whole screen: the most page
// changes in any one second (photosensitivity guidelines allow three), measured
// from the display history of the real game logic on the fake platform.
#pragma once

#include "bench/report.h"

namespace bench {

void reportCelebrationFlashes(Report& report);

}  // namespace bench
