// The real machine: the terminal (screen and keys), SDL audio, the wall clock and execv.
#pragma once

#include <functional>

#include "console/console.h"

namespace con {

// Sets up the terminal, audio, clock and launcher and runs the program on a Console
// over them. Does not return: the program ends through endProgram or runProgram (or
// the error report). A terminal that cannot be used ends with one line on stderr and
// exit status 1.
[[noreturn]] void runOnTerminal(const std::function<void(Console&)>& program);

}  // namespace con
