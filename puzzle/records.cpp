// The two records, fewest moves and fastest time, each in record 1 of a small
// record file of the puzzle's own: the moves file (4 bytes: signed 16-bit count,
// low byte first, two blanks; kind.movesFile) and the time file (5 bytes: the
// mm:ss text; kind.timeFile). Also the reset on F10 and
// resumePlay, which hands the screen back to play.
#include <algorithm>
#include <cstdint>
#include <string_view>

#include "puzzle/game.h"

namespace puzzle {

namespace {

constexpr int MOVES_FILE = 2;
constexpr int TIME_FILE = 3;
constexpr int MOVES_RECORD_LENGTH = 4;
constexpr int TIME_RECORD_LENGTH = 5;

// Playing time from which the mm:ss clock text starts again at 00:00.
constexpr long ONE_HOUR = 3600;

// Byte strings compare by unsigned byte value, a proper prefix being the smaller.
bool bytesLess(std::string_view a, std::string_view b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    });
}

}  // namespace

// Both files stay open for the life of the program; a missing one is created
// empty and reads as zero bytes, so a first run has records 0 and five NULs.
void Game::loadRecords() {
    con.openRecordFile(MOVES_FILE, std::string(kind.movesFile), MOVES_RECORD_LENGTH);
    const std::string moves = con.readRecord(MOVES_FILE, 1);
    const auto low = static_cast<std::uint16_t>(static_cast<unsigned char>(moves[0]));
    const auto high = static_cast<std::uint16_t>(static_cast<unsigned char>(moves[1]));
    records.bestMoves = static_cast<std::int16_t>(static_cast<std::uint16_t>(low | (high << 8)));

    con.openRecordFile(TIME_FILE, std::string(kind.timeFile), TIME_RECORD_LENGTH);
    records.bestTimeText = con.readRecord(TIME_FILE, 1);
}

// The field holds 16 bits; a larger count (only possible after a reset in the
// same run) is stored as the nearest value it can hold rather than wrapped round.
void Game::saveMovesRecord(long count) {
    const long stored = std::clamp<long>(count, INT16_MIN, INT16_MAX);
    const auto bits = static_cast<std::uint16_t>(static_cast<std::int16_t>(stored));
    std::string field;
    field += static_cast<char>(bits & 0xFF);
    field += static_cast<char>(bits >> 8);
    con.writeRecord(MOVES_FILE, 1, field);  // padded with two blanks
}

void Game::saveTimeRecord(const std::string& text) {
    con.writeRecord(TIME_FILE, 1, text);
}

bool Game::movesRecordBeaten() const {
    return !helped && moveCount < records.bestMoves;
}

// The clock text shows playing time modulo one hour, so a game of an hour or
// more would compare by its minutes past the hour; such a game is no record.
// Nor is a game solved by keys typed ahead before the clock first showed: its
// empty text would be stored as five blanks, a record no game could beat.
bool Game::timeRecordBeaten() const {
    return !helped && clock.clockStarted && clock.elapsedSeconds < ONE_HOUR &&
           bytesLess(clock.elapsedText, records.bestTimeText);
}

// The records in memory stay as they are: the program is replaced right after,
// and the next run loads what was written.
void Game::saveRecords() {
    if (movesRecordBeaten()) saveMovesRecord(moveCount);
    if (timeRecordBeaten()) saveTimeRecord(clock.elapsedText);
}

void Game::resetRecords() {
    con.playTone(5000, 3);
    const SavedCursor hole(con);
    saveMovesRecord(9999);
    saveTimeRecord("59:59");
    con.setColors(14, 0);
    con.setCursor(11, 3);
    con.printLine(con::TextConsole::formatNumber(9999, 5));
    holdClock();  // the file writes are not playing time
    con.setCursor(16, 3);
    con.printLine("59:59");
    hole.restore();
    con.setColors(2, 0);
    // In memory the moves record is 99999, above anything the file can hold, so
    // any game of this run beats it; the box and the file show 9999.
    records.bestMoves = 99999;
    records.bestTimeText = "59:59";
    resumePlay(hole);
    con.playTone(5000, 3);
}

// The cursor back on the hole of the page being written, and the colours of play.
void Game::resumePlay(const SavedCursor& hole) {
    hole.restore();
    con.setColors(2, 0);
}

}  // namespace puzzle
