// What board construction read from the pattern file and parsed from it: the
// file and record picked, the picture and start records, and the characters and
// colours of the record parsed last. setup.cpp is its one writer; the parsed
// squares are emptied once the board is built.
#pragma once

#include <array>
#include <string>

#include "puzzle/board.h"

namespace puzzle {

// The largest board's pattern records: 50 bytes.
inline constexpr int MAX_RECORD_LENGTH = 2 * MAX_CELLS;

struct Pattern {
    int patternFileNumber = 0;
    int startRecordNumber = 0;
    int recordsRead = 0;
    std::string pictureRecord;
    std::string startRecord;
    std::array<std::string, MAX_RECORD_LENGTH + 1> squareChars{};  // odd positions 1 to recordLength - 1
    std::array<int, MAX_RECORD_LENGTH + 1> squareColors{};         // even positions 2 to recordLength
};

}  // namespace puzzle
