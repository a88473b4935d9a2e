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
    if (clock.lastClockSecond >= 0 && reading + clock.clockOffset < clock.lastClockSecond) {
        const long drop = clock.lastClockSecond - (reading + clock.clockOffset);
        clock.clockOffset += drop > DAY / 2 ? DAY : drop;
    }
    clock.lastClockSecond = reading + clock.clockOffset;
    return clock.lastClockSecond;
}

void Game::refreshClock() {
    if (!clock.clockStarted) {
        clock.startSecond = clockSecond();
        clock.pausedSeconds = 0;
    }
    const long e = clockSecond() - clock.startSecond - clock.pausedSeconds;
    clock.clockStarted = true;
    clock.elapsedSeconds = e;

    // The carries keep the parts at E mod 60 and (E div 60) mod 60: the text has
    // no hours. Usually one carry is due at most, but after a wait that was not
    // held (the disk prompt) E may have jumped by minutes, so carry until it fits.
    long seconds = e - 60 * clock.minuteCarries;
    while (seconds > 59) {
        ++clock.minuteCarries;
        seconds = e - 60 * clock.minuteCarries;
    }
    long minutes = e / 60 - 60 * clock.hourCarries;
    while (minutes > 59) {
        ++clock.hourCarries;
        minutes = e / 60 - 60 * clock.hourCarries;
    }
    clock.elapsedText = twoDigits(minutes) + ":" + twoDigits(seconds);

    con.setColors(14, 0);
    con.setCursor(12, 33);
    con.printLine(clock.elapsedText);
}

// Moves the paused time on so that the next refresh goes on from elapsedSeconds.
void Game::holdClock() {
    clock.pausedSeconds = clockSecond() - clock.startSecond - clock.elapsedSeconds;
}

std::string Game::waitKeyClockHeld() {
    for (;;) {
        holdClock();
        std::string key = con.pollKey();
        if (!key.empty() || con.lastPress()) return key;  // a press ends the wait with the empty text
    }
}

// F9: the clock text blinks red and stands still until a key is pressed; that
// key is returned for the main loop to act on. A pointer press ends it too,
// returning the empty text: nothing more is done with it.
std::string Game::timeOut() {
    con.playTone(500, 5);
    const SavedCursor hole(con);
    con.setColors(20, 0);
    con.setCursor(12, 33);
    con.printLine(clock.elapsedText);
    std::string key = waitKeyClockHeld();
    con.setCursor(12, 33);
    con.setColors(14, 0);
    con.printLine(clock.elapsedText);
    hole.restore();
    return key;
}

}  // namespace puzzle
