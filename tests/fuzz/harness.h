// What the fuzz targets share: a scratch directory made once per process, file
// writing, a check that aborts (so libFuzzer keeps the input), and one run of
// vorlith on the fake platform sorted into the ways the game may stop.
#pragma once

#include <string>
#include <string_view>

#include "puzzle/game.h"

// The message is built only when the check fails, so checks cost nothing per run.
#define FUZZ_CHECK(ok, message)           \
    do {                                  \
        if (!(ok)) ::fuzz::fail(message); \
    } while (0)

namespace fuzz {

// A directory of our own, on a memory file system where there is one, removed
// at exit. Every run of a target works in it.
const std::string& scratchDir();
std::string scratchPath(const std::string& name);

void writeFile(const std::string& path, std::string_view bytes);
std::string readFile(const std::string& path);
void removeFile(const std::string& path);

// Prints what went wrong and aborts: libFuzzer records the input as a crash.
[[noreturn]] void fail(const std::string& what);

// How long the fake keyboard lets a run go on after its last key: past a whole
// celebration, or (the short one) just past the trap's bell and closing pause.
inline constexpr con::Micros IDLE_TAIL = 30'000'000;
inline constexpr con::Micros SHORT_IDLE_TAIL = 3'000'000;

enum class Outcome {
    Ended,          // the error trap ended the program
    KeysExhausted,  // still running when the scripted keys and the idle tail were used up
};

// Runs game.startUp(). The trap ending the program and the keyboard running dry
// are the two ways a run may stop; a program replacement, any other exception
// or a return from startUp is reported as a failure.
Outcome runGame(puzzle::Game& game);

// The attribute that setColors(code) writes over background 0.
inline int attributeOf(int code) {
    return code % 16 + (code >= 16 ? 128 : 0);
}

}  // namespace fuzz
