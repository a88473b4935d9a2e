// The game clock's state: playing time in whole seconds and its mm:ss text, with
// what it takes to keep them (the start, the held time, the carries of the text,
// and the amends for a time of day that went back). clock.cpp is its one writer.
#pragma once

#include <string>

namespace puzzle {

struct GameClock {
    bool clockStarted = false;
    long startSecond = 0;
    long pausedSeconds = 0;
    long elapsedSeconds = 0;
    long minuteCarries = 0;
    long hourCarries = 0;
    std::string elapsedText;
    long clockOffset = 0;  // seconds added to clockSeconds(): midnights passed, clocks put back
    long lastClockSecond = -1;
};

}  // namespace puzzle
