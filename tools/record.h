// The records of a pattern file: for each cell, its square character and its
// colour byte, 50 bytes on the large board and 18 on the small one. Every square
// is the full block.
#pragma once

#include <string>

#include "tools/board.h"

namespace tool {

inline const int RECORD_LENGTH = largeBoard().recordLength();
inline int recordLengthOf(int side) {
    return boardOfSide(side).recordLength();
}

// A file is of the small board when its first record, the picture, has 18 bytes.
int sideOfPicture(const std::string& firstRecord);
inline constexpr int RECORDS = 24;  // the picture and 23 start arrangements
inline constexpr const char* LINE_END = "\r\n";

std::string encodeRecord(const Colors& colors, int side = SIDE);

}  // namespace tool
