// Checking a pattern file the way the game reads it: record by record with the
// game's own item reader, reporting every fault of every record. A file whose
// picture has 18 bytes is checked as the small puzzle's, any other as the large's.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tool {

struct Problem {
    int record;  // 1-based; 0 for the file as a whole
    std::string fault;
};

std::vector<Problem> checkPatternFile(std::string_view bytes);

// "record 7: no hole mark (colour 8)", or the bare fault for the whole file.
std::string describe(const Problem& p);

}  // namespace tool
