// Making a pattern file from a picture: record 1 the picture, records 2-24 start
// arrangements scrambled by long random walks of the hole, each one worth solving
// (difficulty.h): a walk whose start falls short, or comes back to the picture or
// an earlier start, is walked again.
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "tools/picture.h"
#include "tools/record.h"

namespace tool {

// Slides of the hole for records 2 to 24: a little more each time, all of them
// enough to leave a random-looking deal.
inline constexpr std::array<int, RECORDS - 1> SCRAMBLE_LENGTHS = {300, 310, 320, 330, 340, 350, 360, 370,
                                                                  380, 390, 400, 410, 420, 430, 440, 450,
                                                                  460, 470, 480, 490, 500, 510, 520};
inline constexpr std::array<int, RECORDS - 1> SMALL_SCRAMBLE_LENGTHS = {
    40, 42, 44, 46, 48, 50, 52, 54, 56, 58, 60, 62, 64, 66, 68, 70, 72, 74, 76, 78, 80, 82, 84};

// Walks tried for one record before the picture is refused.
inline constexpr int MAX_WALKS = 1000;

struct BuildError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The whole file, CR LF after every record. The same picture and seed always give
// the same bytes. No arrangement is the finished picture or repeats another, and
// every one is worth solving; throws BuildError, writing nothing, when a record's
// walks keep giving starts that are not (a picture too plain to scramble).
std::string buildPatternFile(const Picture& picture, std::uint64_t seed);

}  // namespace tool
