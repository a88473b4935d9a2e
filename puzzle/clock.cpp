// The game clock: playing time in whole seconds, shown as mm:ss in the clock box,
// held while the help page, the picture page, a records reset or a time-out is on.
// It has no timer of its own: the main loop refreshes it on every empty poll.
#include <cmath>
#include <cstdlib>

#include "puzzle/game.h"

namespace puzzle {

namespace {

// Two digits, a leading zero below 10; the sign is never shown.
std::string twoDigits(long part) {
    std::string digits = std::to_string(std::labs(part));
    return digits.size() == 1 ? "0" + digits : digits;
}

}  // namespace

// The time of day starts again from 0 at midnight, and the clocks may be put
// back (summer time ending). A reading far below the one before means the day
// has turned, so a whole day is added from then on; a smaller step back is taken
// up, so the game's second goes on from where it stood. Either way a game keeps
// counting instead of showing a negative time.
long Game::clockSecond() {
    constexpr long DAY = 86400;
    const long reading = static_cast<long>(std::floor(con.clockSeconds()));
    if (lastClockSecond >= 0 && reading + clockOffset < lastClockSecond) {
        const long drop = lastClockSecond - (reading + clockOffset);
        clockOffset += drop > DAY / 2 ? DAY : drop;
    }
    lastClockSecond = reading + clockOffset;
    return lastClockSecond;
}

void Game::refreshClock() {
    if (!clockStarted) {
        startSecond = clockSecond();
        pausedSeconds = 0;
    }
    const long e = clockSecond() - startSecond - pausedSeconds;
    clockStarted = true;
    elapsedSeconds = e;

    // The carries keep the parts at E mod 60 and (E div 60) mod 60: the text has
    // no hours. Usually one carry is due at most, but after a wait that was not
    // held (the disk prompt) E may have jumped by minutes, so carry until it fits.
    long seconds = e - 60 * minuteCarries;
    while (seconds > 59) {
        ++minuteCarries;
        seconds = e - 60 * minuteCarries;
    }
    long minutes = e / 60 - 60 * hourCarries;
    while (minutes > 59) {
        ++hourCarries;
        minutes = e / 60 - 60 * hourCarries;
    }
    elapsedText = twoDigits(minutes) + ":" + twoDigits(seconds);

    con.setColors(14, 0);
    con.setCursor(12, 33);
    con.printLine(elapsedText);
}

// Moves the paused time on so that the next refresh goes on from elapsedSeconds.
void Game::holdClock() {
    pausedSeconds = clockSecond() - startSecond - elapsedSeconds;
}

void Game::waitKeyClockHeld() {
    for (;;) {
        holdClock();
        lastKey = con.pollKey();
        if (!lastKey.empty() || con.lastPress()) return;  // a press ends the wait with the empty text
    }
}

// F9: the clock text blinks red and stands still until a key is pressed; that
// key stays in lastKey for the main loop to act on. A pointer press ends it too,
// leaving lastKey empty: nothing more is done with it.
void Game::timeOut() {
    con.playTone(500, 5);
    const SavedCursor hole(con);
    con.setColors(20, 0);
    con.setCursor(12, 33);
    con.printLine(elapsedText);
    waitKeyClockHeld();
    con.setCursor(12, 33);
    con.setColors(14, 0);
    con.printLine(elapsedText);
    hole.restore();
}

}  // namespace puzzle
