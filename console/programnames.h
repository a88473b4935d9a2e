// The suite's three programs by the names they start each other by: the names of
// the files in the game directory, and of the hosted programs in a window or page.
#pragma once

namespace con {

inline constexpr const char* MENU_PROGRAM = "zembrak";
inline constexpr const char* LARGE_PUZZLE_PROGRAM = "vorlith";
inline constexpr const char* SMALL_PUZZLE_PROGRAM = "brenquo";

}  // namespace con
