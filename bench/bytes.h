// What vorlith writes to the terminal for whole screens, the figures that matter
// over a slow link: the complete playing screen at start, the celebration from the
// solving move to the complete verdict page, and moves in a terminal larger than
// the page.
#pragma once

#include "bench/report.h"

namespace bench {

// Measures both forms and puts the figures, with their targets, in the report.
void reportScreenBytes(Report& report);

}  // namespace bench
