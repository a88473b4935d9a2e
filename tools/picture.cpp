// Reading picture sources.
#include "tools/picture.h"

#include "tools/palette.h"

namespace tool {

namespace {

// The result is a view into the caller's text, not a copy. Dropping '\r' lets sources with CRLF
// line ends parse; otherwise it would be looked up as a colour letter.
std::string_view trimmed(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

// The letters of a grid row, blanks aside.
int squaresIn(std::string_view line) {
    int n = 0;
    for (const char c : line) n += c != ' ' && c != '\t';
    return n;
}

[[noreturn]] void fail(int lineNumber, const std::string& what) {
    throw SourceError("line " + std::to_string(lineNumber) + ": " + what);
}

}  // namespace

Picture parsePicture(std::string_view text) {
    Picture picture;
    int side = 0;  // not known before the first row
    int rows = 0;
    int lineNumber = 0;
    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::string_view line = trimmed(text.substr(0, end));
        // A last line without '\n' gives npos: substr above took all that was left, and the empty
        // view ends the loop.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        ++lineNumber;
        if (line.empty() || line.front() == '#') continue;
        // A bare "name" has lost its blank to trimming, so it is read as a grid row and refused at
        // the letter a.
        if (line.starts_with("name ")) {
            picture.name = std::string(trimmed(line.substr(5)));
            continue;
        }
        // Only three squares choose the small board. A first row of four is taken as a large one
        // and refused as too short.
        if (side == 0) side = squaresIn(line) == SMALL_SIDE ? SMALL_SIDE : SIDE;
        // Tested before any square is stored, as is the column below, so the index stays inside
        // the board: row 1, column 2 of five is 7.
        if (rows == side) fail(lineNumber, "more than " + std::to_string(side) + " rows");
        int col = 0;
        for (const char letter : line) {
            if (letter == ' ' || letter == '\t') continue;
            const auto color = colorOfLetter(letter);
            if (!color)
                fail(lineNumber, std::string("'") + letter + "' names no colour a pattern file can carry");
            if (col == side) fail(lineNumber, "more than " + std::to_string(side) + " squares in a row");
            picture.colors[rows * side + col++] = *color;
        }
        if (col < side) fail(lineNumber, "fewer than " + std::to_string(side) + " squares in a row");
        ++rows;
    }
    // Without any row the large board is assumed, so that the message below can name a number of
    // rows.
    if (side == 0) side = SIDE;
    if (picture.name.empty()) fail(lineNumber, "the picture has no name line");
    if (rows < side)
        fail(lineNumber, "only " + std::to_string(rows) + " rows, " + std::to_string(side) + " needed");
    picture.side = side;
    return picture;
}

}  // namespace tool
