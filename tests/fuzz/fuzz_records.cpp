// Arbitrary bytes as the two record files, then start-up over a valid pattern
// file, F10, a move and the help page. Checks the records loaded from record 1
// (moves: signed 16 bits, low byte first, zero bytes past the end of the file;
// time: 5 bytes as stored), that loading changes neither file, and that the reset
// writes 0F 27 20 20 and "59:59" over record 1 only, leaving every later byte as
// it was. Nothing a record file holds may stop the game.
//
// Input: byte 0 bit 7 leaves "bigmove.dat" out, bit 6 "bigclock.dat"; bits 0-5
// give the length of the "bigmove.dat" part that follows; the rest is "bigclock.dat".
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "console/console.h"
#include "largepuzzle/largepuzzle.h"
#include "puzzle/game.h"
#include "tests/fuzz/harness.h"
#include "tests/support/fake_platform.h"

namespace {

const std::string MOVES_FILE = "bigmove.dat";
const std::string TIME_FILE = "bigclock.dat";
constexpr std::uint8_t RECORD_ATTR = 14;  // yellow on black

// A picture and a start arrangement with the hole mark in cell 13, which the up
// arrow then fills from cell 18.
std::string patternFile() {
    std::string picture, start;
    for (int k = 1; k <= 25; ++k) {
        picture += '\xDB';
        picture += static_cast<char>(1 + k % 7);
        start += '\xDB';
        start += static_cast<char>(k == 13 ? 8 : 1 + (k + 3) % 7);
    }
    return picture + "\r\n" + start + "\r\n";
}

// Hands the keys of a fake keyboard through, and runs a check once, when the main
// loop has first refreshed the clock and before the first key is delivered.
class CheckingKeyboard : public con::Keyboard {
public:
    CheckingKeyboard(fake::FakeKeyboard& inner, std::function<bool()> check)
        : inner_(inner), check_(std::move(check)) {}
    std::optional<con::Input> nextInput(con::Micros deadline) override {
        if (!checked_ && inner_.delivered() == 0) checked_ = check_();
        return inner_.nextInput(deadline);
    }
    void discardPending() override { inner_.discardPending(); }
    bool checked() const { return checked_; }

private:
    fake::FakeKeyboard& inner_;
    std::function<bool()> check_;
    bool checked_ = false;
};

std::string rowBytes(const con::TextConsole& screen, int row, int col, int length, bool& allYellow) {
    std::string out;
    allYellow = true;
    for (int c = col; c < col + length; ++c) {
        const con::Cell cell = screen.cell(puzzle::PLAY_PAGE, row, c);
        out += static_cast<char>(cell.ch);
        allYellow = allYellow && cell.attr == RECORD_ATTR;
    }
    return out;
}

void expectRecordsShown(const con::TextConsole& screen, const std::string& moves, std::string_view time,
                        const std::string& when) {
    bool yellow = false;
    const std::string shownMoves = rowBytes(screen, 11, 3, static_cast<int>(moves.size()), yellow);
    FUZZ_CHECK(shownMoves == moves && yellow, when + ": the moves record box shows [" + shownMoves + "]");
    const std::string shownTime = rowBytes(screen, 16, 3, 5, yellow);
    FUZZ_CHECK(shownTime == time && yellow, when + ": the time record box is not the record as stored");
}

// After the reset: record 1 replaced, the file at least one record long, and
// every byte after record 1 as it was.
void expectReset(const std::string& name, const std::string& before, std::string_view record) {
    const std::string after = fuzz::readFile(fuzz::scratchPath(name));
    FUZZ_CHECK(after.size() == std::max(before.size(), record.size()),
               name + " is " + std::to_string(after.size()) + " bytes after the reset, was " +
                   std::to_string(before.size()));
    FUZZ_CHECK(after.compare(0, record.size(), record) == 0, name + ": record 1 is not the reset record");
    FUZZ_CHECK(before.size() <= record.size() || after.compare(record.size(), std::string::npos, before,
                                                               record.size(), std::string::npos) == 0,
               name + ": bytes after record 1 changed");
}

std::string rightAligned(long n, std::size_t width) {
    std::string digits = std::to_string(n);
    return digits.size() >= width ? digits : std::string(width - digits.size(), ' ') + digits;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool patternsReady = [] {
        fuzz::writeFile(fuzz::scratchPath("bigclr1.dat"), patternFile());
        for (int n = 2; n <= 7; ++n) {
            const std::string link = fuzz::scratchPath("bigclr" + std::to_string(n) + ".dat");
            fuzz::removeFile(link);
            FUZZ_CHECK(::symlink("bigclr1.dat", link.c_str()) == 0, "cannot link " + link);
        }
        return true;
    }();
    (void)patternsReady;
    if (size == 0) return 0;

    const bool movesPresent = (data[0] & 0x80) == 0;
    const bool timePresent = (data[0] & 0x40) == 0;
    const std::size_t movesLength = std::min<std::size_t>(data[0] & 0x3F, size - 1);
    const std::string movesBytes =
        movesPresent ? std::string(reinterpret_cast<const char*>(data) + 1, movesLength) : "";
    const std::string timeBytes =
        timePresent
            ? std::string(reinterpret_cast<const char*>(data) + 1 + movesLength, size - 1 - movesLength)
            : "";
    for (const auto& [name, present, bytes] :
         {std::tuple{MOVES_FILE, movesPresent, movesBytes}, std::tuple{TIME_FILE, timePresent, timeBytes}}) {
        if (present)
            fuzz::writeFile(fuzz::scratchPath(name), bytes);
        else
            fuzz::removeFile(fuzz::scratchPath(name));
    }

    // Record 1 as the rules read it: zero bytes past the end of the file.
    std::string movesRecord = movesBytes.substr(0, std::min<std::size_t>(movesBytes.size(), 4));
    movesRecord.resize(4, '\0');
    std::string timeRecord = timeBytes.substr(0, std::min<std::size_t>(timeBytes.size(), 5));
    timeRecord.resize(5, '\0');
    const long loadedMoves = static_cast<std::int16_t>(static_cast<std::uint16_t>(
        static_cast<unsigned char>(movesRecord[0]) | static_cast<unsigned char>(movesRecord[1]) << 8));

    fake::FakePlatform fp;
    fp.keys.tail = fuzz::SHORT_IDLE_TAIL;  // no celebration here: the board stays unsolved
    fp.keys.fn(10, 1500 * fake::MS);
    fp.keys.up(300 * fake::MS);
    fp.keys.fn(1, 200 * fake::MS);
    fp.keys.fn(1, 200 * fake::MS);

    con::Console* consolePtr = nullptr;
    puzzle::Game* gamePtr = nullptr;
    CheckingKeyboard keyboard(fp.keys, [&] {
        if (!gamePtr || !gamePtr->clock.clockStarted) return false;  // not yet in the main loop
        FUZZ_CHECK(gamePtr->records.bestMoves == loadedMoves,
                   "moves record " + std::to_string(gamePtr->records.bestMoves) + " loaded, record 1 holds " +
                       std::to_string(loadedMoves));
        FUZZ_CHECK(gamePtr->records.bestTimeText == timeRecord,
                   "the time record loaded is not record 1 as stored");
        // A record below -9999 does not fit five columns; how it shows is ours to choose.
        if (loadedMoves >= -9999)
            expectRecordsShown(consolePtr->screen(), rightAligned(loadedMoves, 5), timeRecord, "at start-up");
        FUZZ_CHECK(fuzz::readFile(fuzz::scratchPath(MOVES_FILE)) == movesBytes,
                   "loading changed bigmove.dat");
        FUZZ_CHECK(fuzz::readFile(fuzz::scratchPath(TIME_FILE)) == timeBytes, "loading changed bigclock.dat");
        return true;
    });
    con::Console console(con::Platform{fp.clock, keyboard, fp.display, fp.audio, fp.launcher},
                         fuzz::scratchDir());
    puzzle::Game game(console, largepuzzle::LARGE_PUZZLE);
    consolePtr = &console;
    gamePtr = &game;

    FUZZ_CHECK(fuzz::runGame(game) == fuzz::Outcome::KeysExhausted, "the trap ended the game");
    FUZZ_CHECK(keyboard.checked(), "the main loop was never reached before F10");
    FUZZ_CHECK(fp.keys.scriptDone(), "not every key was delivered");

    expectReset(MOVES_FILE, movesBytes, std::string_view("\x0F\x27\x20\x20", 4));
    expectReset(TIME_FILE, timeBytes, "59:59");
    expectRecordsShown(console.screen(), " 9999", "59:59", "after F10");
    FUZZ_CHECK(game.records.bestMoves == 99999 && game.records.bestTimeText == "59:59",
               "the records in memory after F10");
    FUZZ_CHECK(game.moveCount == 1, "the up arrow after F10 was not counted");
    FUZZ_CHECK(console.screen().activePage() == puzzle::PLAY_PAGE &&
                   console.screen().visiblePage() == puzzle::PLAY_PAGE,
               "the help page did not close");
    return 0;
}
