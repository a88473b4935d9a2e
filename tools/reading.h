// Reading a pattern file record by record exactly as the game does: read an item,
// then test for the end, until the end test is true or a read finds nothing.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tool {

struct ReadRecord {
    std::string text;   // as the game gets it
    std::size_t start;  // where its read began in the file
    std::size_t next;   // where the following read begins
};

struct Reading {
    std::vector<ReadRecord> records;
    bool readFailed = false;  // a read found only blanks before the end
    std::size_t stop = 0;     // where reading stopped
};

Reading readLikeTheGame(std::string_view bytes);

}  // namespace tool
