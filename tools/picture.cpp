// Reading picture sources.
#include "tools/picture.h"

#include "tools/palette.h"

namespace tool {

namespace {

std::string_view trimmed(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

[[noreturn]] void fail(int lineNumber, const std::string& what) {
    throw SourceError("line " + std::to_string(lineNumber) + ": " + what);
}

}  // namespace

Picture parsePicture(std::string_view text) {
    Picture picture;
    int rows = 0;
    int lineNumber = 0;
    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::string_view line = trimmed(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        ++lineNumber;
        if (line.empty() || line.front() == '#') continue;
        if (line.starts_with("name ")) {
            picture.name = std::string(trimmed(line.substr(5)));
            continue;
        }
        if (rows == SIDE) fail(lineNumber, "more than " + std::to_string(SIDE) + " rows");
        int col = 0;
        for (const char letter : line) {
            if (letter == ' ' || letter == '\t') continue;
            const auto colour = colourOfLetter(letter);
            if (!colour) fail(lineNumber, std::string("'") + letter + "' names no colour a pattern file can carry");
            if (col == SIDE) fail(lineNumber, "more than " + std::to_string(SIDE) + " squares in a row");
            picture.colours[rows * SIDE + col++] = *colour;
        }
        if (col < SIDE) fail(lineNumber, "fewer than " + std::to_string(SIDE) + " squares in a row");
        ++rows;
    }
    if (picture.name.empty()) fail(lineNumber, "the picture has no name line");
    if (rows < SIDE) fail(lineNumber, "only " + std::to_string(rows) + " rows, " + std::to_string(SIDE) + " needed");
    return picture;
}

}  // namespace tool
