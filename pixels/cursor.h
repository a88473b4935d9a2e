// The text mode's cursor blinks with the display's frame counter: 8 frames of
// 70 Hz shown, 8 hidden, counted from when the front end started.
#pragma once

#include "console/platform.h"

namespace px {

inline constexpr con::Micros CURSOR_PHASE_MICROS = 8 * 1'000'000 / 70;

// Whether the cursor shows at a time since the start.
inline bool cursorPhaseOn(con::Micros sinceStart) {
    return sinceStart / CURSOR_PHASE_MICROS % 2 == 0;
}

// When (since the start) the cursor next shows or hides.
inline con::Micros nextCursorChange(con::Micros sinceStart) {
    return (sinceStart / CURSOR_PHASE_MICROS + 1) * CURSOR_PHASE_MICROS;
}

}  // namespace px
