// Making a pattern file from a picture: record 1 the picture, records 2-24 start
// arrangements scrambled by random slides of the hole, a few at first and
// hundreds at the end on the large board, a few dozen on the small one.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "tools/picture.h"
#include "tools/record.h"

namespace tool {

// Slides of the hole for records 2 to 24.
inline constexpr std::array<int, RECORDS - 1> SCRAMBLE_LENGTHS = {
    3, 4, 5, 6, 7, 9, 11, 14, 18, 22, 28, 35, 43, 54, 68, 84, 105, 131, 164, 205, 256, 320, 400};
inline constexpr std::array<int, RECORDS - 1> SMALL_SCRAMBLE_LENGTHS = {
    3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 18, 20, 22, 24, 26, 28, 30, 33, 36};

// The whole file, CR LF after every record. The same picture and seed always give
// the same bytes. No arrangement is the finished picture or repeats another.
std::string buildPatternFile(const Picture& picture, std::uint64_t seed);

}  // namespace tool
