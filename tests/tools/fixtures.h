// Small pattern-file fixtures: a built file taken apart into its records, so a
// test can break one record and put the file together again.
#pragma once

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/build.h"
#include "tools/picture.h"

namespace fixture {

inline const tool::Picture& heart() {
    static const tool::Picture p = tool::parsePicture(
        "name heart\n"
        "b r b r b\n"
        "r R r r r\n"
        "r r r r r\n"
        "b r r r b\n"
        "b b r b b\n");
    return p;
}

// The records of a file written with CR LF after each.
inline std::vector<std::string> split(const std::string& file) {
    std::vector<std::string> records;
    std::size_t pos = 0;
    for (std::size_t end; (end = file.find("\r\n", pos)) != std::string::npos; pos = end + 2)
        records.push_back(file.substr(pos, end - pos));
    if (pos < file.size()) records.push_back(file.substr(pos));
    return records;
}

inline std::string join(const std::vector<std::string>& records) {
    std::string file;
    for (const auto& r : records) file += r + "\r\n";
    return file;
}

inline std::vector<std::string> heartRecords() {
    return split(tool::buildPatternFile(heart(), 99));
}

// Cell k (1-25) of a record: its colour byte and its character byte.
inline char& colorOf(std::string& record, int k) {
    return record[2 * k - 1];
}
inline char& charOf(std::string& record, int k) {
    return record[2 * k - 2];
}

// The cell (1-25) holding the hole mark.
inline int holeOf(const std::string& record) {
    for (int k = 1; k <= 25; ++k)
        if (record[2 * k - 1] == 8) return k;
    return 0;
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace fixture
