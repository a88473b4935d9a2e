// The names of what one program hands the next in the environment across exec
// (terminal/handover.h has what they hold). The terminal front end writes
// and reads them; a front end that starts a fresh suite clears them, so that the
// first program never takes over from one that ran before.
#pragma once

#include <array>

namespace con {

inline constexpr const char* HANDOVER_ENV = "TESSELMORAVINE_HANDOVER";  // "1": the terminal is set up already
inline constexpr const char* KEYS_ENV = "TESSELMORAVINE_KEYS";          // the keys typed but not yet read
inline constexpr const char* MODES_ENV = "TESSELMORAVINE_TTY_MODES";  // the tty modes to give back at the end

inline constexpr std::array<const char*, 3> HANDOVER_NAMES = {HANDOVER_ENV, KEYS_ENV, MODES_ENV};

}  // namespace con
