// The 50-byte records of a pattern file: for each cell, its square character and
// its colour byte. Every square is the full block.
#pragma once

#include <string>

#include "tools/board.h"

namespace tool {

inline constexpr int RECORD_LENGTH = 2 * CELLS;
inline constexpr int RECORDS = 24;  // the picture and 23 start arrangements
inline constexpr const char* LINE_END = "\r\n";

std::string encodeRecord(const Colours& colours);

}  // namespace tool
