// The two records as loaded from their files, or as a reset leaves them in
// memory. records.cpp is their one writer.
#pragma once

#include <string>

namespace puzzle {

struct Records {
    long bestMoves = 0;
    std::string bestTimeText;
};

}  // namespace puzzle
