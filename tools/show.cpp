// The terminal view of a pattern file. Each cell takes two terminal columns so the
// squares look square; the hole is drawn black, as the game draws it.
#include "tools/show.h"

#include <algorithm>
#include <string>
#include <vector>

#include "console/cp437.h"
#include "tools/board.h"
#include "tools/palette.h"
#include "tools/reading.h"
#include "tools/record.h"

namespace tool {

namespace {

constexpr std::size_t BOARDS_PER_ROW = 6;
constexpr const char* RESET = "\x1b[0m";

std::string colorEscape(int code) {
    const con::Rgb c = rgbOf(code);
    return "\x1b[38;2;" + std::to_string(c.r) + ";" + std::to_string(c.g) + ";" + std::to_string(c.b) + "m";
}

// Board row `row` of a record: two terminal columns a cell.
std::string boardRow(const std::string& record, int row, int side) {
    std::string line;
    for (int col = 0; col < side; ++col) {
        const std::size_t at = 2 * static_cast<std::size_t>(row * side + col);
        if (at + 1 >= record.size()) {
            line += "  ";  // the record stops short of this cell
            continue;
        }
        const int color = static_cast<unsigned char>(record[at + 1]);
        if (color == HOLE_MARK) {
            line += "  ";
        } else if (color > 15) {
            line += "??";
        } else {
            const std::string glyph = con::cp437ToUtf8(record.substr(at, 1));
            line += colorEscape(color) + glyph + glyph + RESET;
        }
    }
    return line;
}

// Above a board and the gap after it.
std::string label(std::size_t number, int side) {
    std::string text = number == 1 ? (side == SMALL_SIDE ? "1 pict" : "1 picture") : std::to_string(number);
    text.resize(2 * static_cast<std::size_t>(side) + 2, ' ');
    return text;
}

}  // namespace

void showPatternFile(std::string_view bytes, std::ostream& out) {
    const Reading reading = readLikeTheGame(bytes);
    const auto& records = reading.records;
    const int side = records.empty() ? SIDE : sideOfPicture(records.front().text);
    for (std::size_t first = 0; first < records.size(); first += BOARDS_PER_ROW) {
        const std::size_t last = std::min(records.size(), first + BOARDS_PER_ROW);
        for (std::size_t i = first; i < last; ++i) out << label(i + 1, side);
        out << '\n';
        for (int row = 0; row < side; ++row) {
            for (std::size_t i = first; i < last; ++i) out << boardRow(records[i].text, row, side) << "  ";
            out << '\n';
        }
        out << '\n';
    }
    out << records.size() << " records" << (reading.readFailed ? ", then a read that fails" : "") << '\n';
}

}  // namespace tool
