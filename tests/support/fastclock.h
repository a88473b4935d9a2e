// A program's timed pauses passed in an eighth of the time: a won game's
// celebration (28 s for the large puzzle, 11 s for the small one), the pause under
// an error message. The fault-injection library is preloaded with its clock running
// TIME_SCALE times as fast (FAULT_TIME_SCALE), so the program still counts every
// pause at its full length while the test waits an eighth of it; the time of day
// keeps its pace, so the puzzles' clocks and the records they write read as ever.
// Programs the one under test starts run at the machine's pace, unless asked.
//
// For the end-to-end tests (FAULTINJECT_LIB is the library's path). Each puzzle and
// front end keeps one test that sits through its celebration in real time, tones
// and all; the others see what comes after it sooner.
#pragma once

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace fastclock {

inline constexpr int TIME_SCALE = 8;

using Env = std::vector<std::pair<std::string, std::string>>;

enum class Reach {
    ThisProgram,       // a program it starts runs at the machine's pace
    ProgramsItStarts,  // and every program it starts on the fast clock too
};

// env, with what runs the program on the fast clock (env may preload the library already).
inline Env fast(Env env = {}, Reach reach = Reach::ThisProgram) {
    const auto set = [&](const std::string& name, const std::string& value) {
        for (auto& [n, v] : env)
            if (n == name) {
                v = value;
                return;
            }
        env.emplace_back(name, value);
    };
    set("LD_PRELOAD", FAULTINJECT_LIB);
    set("ASAN_OPTIONS", "verify_asan_link_order=0");
    set("FAULT_TIME_SCALE", std::to_string(TIME_SCALE));
    if (reach == Reach::ProgramsItStarts) set("FAULT_INHERIT", "1");
    return env;
}

// A pause of the program's as the test sees it go by on the fast clock.
template <class Rep, class Period>
constexpr auto seen(std::chrono::duration<Rep, Period> pause) {
    return pause / TIME_SCALE;
}

}  // namespace fastclock
