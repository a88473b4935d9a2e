// What one program hands the next across execv, in the environment: that it left
// the terminal on the alternate screen, the tty modes found before the first
// program took the terminal (the tty itself stays raw across the exec, so that no
// key typed meanwhile is echoed), and the keys typed but not yet read.
#pragma once

#include <termios.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/handovernames.h"
#include "console/platform.h"

namespace con {

struct PendingInput {
    std::vector<Key> keys;  // keys already decoded, first
    std::string bytes;      // then bytes received but not yet decoded
    bool operator==(const PendingInput&) const = default;
};

// "c65,x72,r1b5b" : character 65, extended 72, then the raw bytes ESC [.
std::string encodePendingInput(const PendingInput& input);
// Anything it cannot read is skipped.
PendingInput decodePendingInput(std::string_view text);

// The tty modes as text: the four flag words, the two speeds and every control
// character, in hexadecimal, separated by colons.
std::string encodeTtyModes(const termios& modes);
// base supplies what the text does not carry; nothing when the text is damaged.
std::optional<termios> decodeTtyModes(std::string_view text, const termios& base);

// The values of the hand-over's marker and modes variables (null: unset).
struct HandOverVariables {
    const char* marker = nullptr;
    const char* modes = nullptr;
    static HandOverVariables fromEnvironment();
};

// Whether the environment holds a hand-over: the marker together with well-formed
// tty modes, as a program replacing itself sets them. Either one alone is none, and
// then the pending keys are not taken either.
bool handedOver(const HandOverVariables& vars = HandOverVariables::fromEnvironment());

// The modes to give back at the very end: those the previous program handed over,
// or, for the first program, the modes the tty has now. Handed-over modes are
// taken only if a shell can live with them (echo, line mode and a real speed)
// and they are what the first program found (the tty, raw across the exec, is
// in the raw mode made from them, field by field; carriage return neither
// ignored nor made from a line feed); otherwise the tty's own, in line mode
// again, as the hand-over left it raw.
termios originalModes(const termios& current,
                      const HandOverVariables& vars = HandOverVariables::fromEnvironment());

// The programs' raw mode made from the modes found: raw input and output, eight
// bits, one byte at a time, with the signal keys kept.
termios rawModes(const termios& saved);

}  // namespace con
