// Reading items from a text file held as bytes: the record-reading rules of the
// pattern files (blanks skipped, quoted items, comma and CR LF ends, NUL and LF
// dropped, byte 26 ends the file, trimming). Pure functions, so they can be fuzzed.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace con {

struct Item {
    std::string text;
    std::size_t next;  // where the following read starts
};

// The item starting at pos, or nothing when only blanks remain before the end
// (input past end of file).
std::optional<Item> parseItem(std::string_view bytes, std::size_t pos);

// True when nothing more can be read at pos: the physical end, or byte 26.
bool atEndOfItems(std::string_view bytes, std::size_t pos);

}  // namespace con
