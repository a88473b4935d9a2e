// The pattern-file check. The file is read exactly as the game reads it (an item,
// then the end test, and so on); the raw bytes behind each item are looked at as
// well, so a byte the reader drops or a separator it stops at can be named.
#include "tools/check.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>

#include "puzzle/solver.h"
#include "tools/board.h"
#include "tools/difficulty.h"
#include "tools/palette.h"
#include "tools/reading.h"
#include "tools/record.h"

namespace tool {

namespace {

std::string join(const std::vector<std::string>& parts) {
    std::string out;
    for (const auto& p : parts) out += (out.empty() ? "" : ", ") + p;
    return out;
}

// Cells are held from 0 but named from 1, so a list holding only 24 reads "cell 25".
std::string cellList(const std::vector<int>& cells) {
    std::vector<std::string> parts;
    for (const int c : cells) parts.push_back(std::to_string(c + 1));
    return (cells.size() == 1 ? "cell " : "cells ") + join(parts);
}

// Faults in the bytes of the line itself, which the reader hides by dropping,
// trimming or splitting.
void checkRawBytes(std::string_view bytes, const ReadRecord& r, int number, int side,
                   std::vector<Problem>& out) {
    // The slice runs up to where the next read begins, so it still holds the separator. The
    // branches below cut off the one they recognise, leaving the record's own bytes for the later
    // tests; the last two branches have nothing to cut.
    std::string_view body = bytes.substr(r.start, r.next - r.start);
    if (body.ends_with("\r\n")) {
        body.remove_suffix(2);
    } else if (body.ends_with(',')) {
        body.remove_suffix(1);
        out.push_back({number, "a comma ends the record after " + std::to_string(body.size()) +
                                   " bytes; the rest of the line is read as another record"});
    } else if (body.ends_with('\r')) {
        body.remove_suffix(1);
        out.push_back({number, "ends in a carriage return without a line feed"});
    } else if (r.next < bytes.size() && bytes[r.next] == 26) {
        out.push_back({number, "byte 26 ends the file inside the record"});
    } else {
        out.push_back({number, "does not end in CR LF"});
    }

    // Blanks and tabs around a record are trimmed; they only matter when they cost
    // the record bytes of its own, which shows as a wrong length.
    const bool lengthWrong = static_cast<int>(r.text.size()) != recordLengthOf(side);
    if (lengthWrong && !body.empty() && (body.front() == ' ' || body.front() == '\t'))
        out.push_back({number, "begins with a blank or tab, which the reader drops"});
    // The quote is looked for past leading blanks and reported whatever the length. When it is
    // found, the trailing blank test is skipped for this record.
    const auto first = body.find_first_not_of(" \t");
    if (first != std::string_view::npos && body[first] == '"')
        out.push_back({number, "begins with a double quote, which makes the reader take a quoted text"});
    else if (lengthWrong && body.ends_with(' '))
        out.push_back({number, "ends in a blank, which the reader drops"});

    // Positions count from 1 at the start of the raw line, leading blanks included, so they can
    // differ from positions in the text the reader returned.
    std::vector<std::string> dropped;
    for (std::size_t i = 0; i < body.size(); ++i)
        if (body[i] == 0 || body[i] == 10)
            dropped.push_back("byte " + std::to_string(int(body[i])) + " at position " +
                              std::to_string(i + 1));
    if (!dropped.empty()) out.push_back({number, "holds bytes the reader drops: " + join(dropped)});
}

// The cells of a record of the file's board; reports codes no square can have.
std::optional<Colors> checkCells(const std::string& text, int number, int side, std::vector<Problem>& out) {
    const int length = recordLengthOf(side);
    // A wrong length ends the checks of this record's cells, because the loop below takes two
    // bytes for each cell, the character and then the colour, and would otherwise read misaligned
    // or past the end.
    if (static_cast<int>(text.size()) != length) {
        out.push_back({number, std::to_string(text.size()) + " bytes long, not " + std::to_string(length)});
        return std::nullopt;
    }
    // Entries past a small board's nine cells stay 0, so comparing whole arrays later compares
    // just the cells in use.
    Colors colors{};
    std::vector<std::string> badColors, badChars;
    for (int k = 0; k < cellsOf(side); ++k) {
        // Without the cast a byte such as 200 could turn negative where char is signed, and would
        // slip under the upper limits tested here.
        const int ch = static_cast<unsigned char>(text[2 * k]);
        colors[k] = static_cast<unsigned char>(text[2 * k + 1]);
        if (colors[k] > 15)
            badColors.push_back(std::to_string(colors[k]) + " (cell " + std::to_string(k + 1) + ")");
        if (ch > MAX_SQUARE_CHAR)
            badChars.push_back(std::to_string(ch) + " (cell " + std::to_string(k + 1) + ")");
    }
    if (!badColors.empty()) out.push_back({number, "colour codes outside 0-15: " + join(badColors)});
    if (!badChars.empty())
        out.push_back({number, "square characters above " + std::to_string(MAX_SQUARE_CHAR) +
                                   ", which the miniature cannot show: " + join(badChars)});
    // Bad codes are reported but the colours are still returned, so the caller goes on to check
    // the hole, the counts and the rest.
    return colors;
}

// A colour that does not occur gets no entry at all, which lets the caller compare two of these
// maps directly with `!=`.
std::map<int, int> colorCounts(const Colors& colors, int side, int skip) {
    std::map<int, int> counts;
    for (int k = 0; k < cellsOf(side); ++k)
        if (k != skip) ++counts[colors[k]];
    return counts;
}

std::string countDifference(const std::map<int, int>& here, const std::map<int, int>& picture) {
    // Only the keys of this union matter; the counts are looked up again in the two maps. With
    // colour 1 three times here, against twice in the picture along with one square of colour 4,
    // both colours are listed, colour 4 as 0 times against 1.
    std::map<int, int> all = here;
    all.insert(picture.begin(), picture.end());
    std::vector<std::string> parts;
    for (const auto& [color, unused] : all) {
        const int h = here.contains(color) ? here.at(color) : 0;
        const int p = picture.contains(color) ? picture.at(color) : 0;
        if (h != p)
            parts.push_back("colour " + std::to_string(color) + " " + std::to_string(h) +
                            " times, the picture has " + std::to_string(p));
    }
    return join(parts);
}

// The solver of the game's hints on the start.
StartSolution solveStart(const Colors& picture, const Arrangement& a) {
    // The caller comes here only after `solvableBySliding` has said yes, so the solver is given
    // starts that have a solution.
    const puzzle::Solution s = puzzle::solve(puzzle::solverInputOf(boardOf(a), picture));
    const int length = static_cast<int>(s.moves.size());
    return {length, s.lowerBound, s.optimal ? length : -1};
}

}  // namespace

std::string describe(const Problem& p) {
    return p.record == 0 ? p.fault : "record " + std::to_string(p.record) + ": " + p.fault;
}

std::string oneDecimal(double value) {
    char s[32];
    std::snprintf(s, sizeof s, "%.1f", value);
    return s;
}

std::vector<Problem> checkPatternFile(std::string_view bytes, StartFigures* figures) {
    std::vector<Problem> out;
    std::optional<StartRating> rating;  // made once the picture is known

    const Reading reading = readLikeTheGame(bytes);
    const auto& records = reading.records;
    if (reading.readFailed)
        out.push_back({static_cast<int>(records.size()) + 1,
                       "cannot be read: nothing but blanks before the end of the file"});
    // Reading ended at this offset. A byte 26 that is the very last byte of the file hides
    // nothing, so it is reported only when more bytes follow.
    const std::size_t pos = reading.stop;
    if (!reading.readFailed && pos + 1 < bytes.size() && bytes[pos] == 26)
        out.push_back({0, "byte 26 at offset " + std::to_string(pos) + " ends the file; the " +
                              std::to_string(bytes.size() - pos - 1) + " bytes after it are never read"});

    // The picture's length tells the board: 18 bytes the small one, else the large.
    const int side = records.empty() ? SIDE : sideOfPicture(records.front().text);
    const int cells = cellsOf(side), homeHole = homeOfHole(side);
    std::optional<Colors> picture;
    std::vector<std::pair<Arrangement, int>> seen;  // with their record numbers
    // Record 1 has to come first, as it supplies the picture for all later comparisons. Each
    // `continue` drops the checks that would make no sense after the fault just found, while the
    // next record is still examined.
    for (std::size_t i = 0; i < records.size(); ++i) {
        const int number = static_cast<int>(i) + 1;
        // The raw bytes are checked before the cells, so the likely cause of a wrong length is
        // listed ahead of the length itself.
        checkRawBytes(bytes, records[i], number, side, out);
        const auto colors = checkCells(records[i].text, number, side, out);
        // If this happens to record 1, `picture` stays empty and the starts are checked only as
        // far as their hole marks.
        if (!colors) continue;

        if (number == 1) {
            // The home cell is left out of the scan: `solvedArrangement` puts the hole mark there
            // whatever colour the picture has.
            std::vector<int> marked;
            for (int k = 0; k < homeHole; ++k)
                if ((*colors)[k] == HOLE_MARK) marked.push_back(k);
            if (!marked.empty())
                out.push_back({number, "the picture uses colour 8, the hole mark, at " + cellList(marked)});
            picture = colors;
            continue;
        }

        // Exactly one mark must be found, since `holes.front()` is taken as the hole's position
        // below.
        std::vector<int> holes;
        for (int k = 0; k < cells; ++k)
            if ((*colors)[k] == HOLE_MARK) holes.push_back(k);
        if (holes.empty()) {
            out.push_back({number, "no hole mark (colour 8)"});
            continue;
        }
        if (holes.size() > 1) {
            out.push_back(
                {number, std::to_string(holes.size()) + " hole marks (colour 8) at " + cellList(holes)});
            continue;
        }
        if (!picture) continue;  // nothing to compare with

        const Arrangement a{*colors, holes.front(), side};
        // The start skips its hole and the picture skips the home cell, so both counts cover the
        // same number of squares, 8 on the small board and 24 on the large.
        const auto here = colorCounts(a.colors, side, a.hole);
        const auto wanted = colorCounts(*picture, side, homeHole);
        // Sliding moves squares but never recolours them, so a start with other counts cannot lead
        // to the picture and needs no further test.
        if (here != wanted) {
            out.push_back({number, "colours do not match the picture's: " + countDifference(here, wanted)});
            continue;
        }
        if (!solvableBySliding(*picture, a)) {
            out.push_back({number, "cannot be solved by sliding"});
        } else {
            // Making the rating costs a full search or a series of random deals, so it waits for
            // the first solvable start and is then shared by the later ones.
            if (!rating) rating.emplace(*picture, side);
            const int figure = rating->figure(a);
            // `starts` and `solutions` grow together, which keeps their indexes paired. Starts
            // that cannot be solved enter neither list.
            if (figures) {
                figures->measure = rating->measure();
                figures->average = rating->average();
                figures->starts.emplace_back(number, figure);
                figures->solutions.push_back(solveStart(*picture, a));
            }
            if (!rating->worthSolving(figure))
                out.push_back({number, std::string(rating->measure()) + " " + std::to_string(figure) +
                                           " is below two thirds of a random deal's average " +
                                           oneDecimal(rating->average()) + ": not worth solving"});
        }
        // This and the duplicate test also run for starts already reported above, so one record
        // can have several faults.
        if (a == solvedArrangement(*picture, side))
            out.push_back({number, "is the finished picture already"});
        // The search runs from the front, so the earliest match is named: if records 4, 7 and 9
        // are alike, both 7 and 9 point to 4.
        const auto same = std::find_if(seen.begin(), seen.end(), [&](const auto& s) { return s.first == a; });
        if (same != seen.end())
            out.push_back({number, "same arrangement as record " + std::to_string(same->second)});
        seen.emplace_back(a, number);
    }

    // Added after the faults of the single records, so the list is not sorted by record number.
    if (records.size() != RECORDS)
        out.push_back({0, std::to_string(records.size()) + " records, not " + std::to_string(RECORDS) +
                              (records.size() > RECORDS ? " (the game never reads past record 24)" : "")});
    return out;
}

}  // namespace tool
