// Encoding a record.
#include "tools/record.h"

#include "tools/palette.h"

namespace tool {

std::string encodeRecord(const Colours& colours) {
    std::string record;
    record.reserve(RECORD_LENGTH);
    for (const int colour : colours) {
        record += static_cast<char>(SQUARE_CHAR);
        record += static_cast<char>(colour);
    }
    return record;
}

}  // namespace tool
