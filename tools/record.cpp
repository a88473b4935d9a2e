// Encoding a record.
#include "tools/record.h"

#include "tools/palette.h"

namespace tool {

// Cells go row by row, two bytes each, so colors must hold a code for all cells of that side.
std::string encodeRecord(const Colors& colors, int side) {
    std::string record;
    record.reserve(static_cast<std::size_t>(recordLengthOf(side)));
    for (int k = 0; k < cellsOf(side); ++k) {
        record += static_cast<char>(SQUARE_CHAR);
        record += static_cast<char>(colors[k]);
    }
    return record;
}

// Any length but the small board's, a damaged one included, counts as large.
int sideOfPicture(const std::string& firstRecord) {
    return static_cast<int>(firstRecord.size()) == recordLengthOf(SMALL_SIDE) ? SMALL_SIDE : SIDE;
}

}  // namespace tool
