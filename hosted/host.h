// Programs run one after another inside this process, on one set of seams: the
// way a front end without a process per program (the page, the window) hosts the
// suite. A program hands over by name as it would with execv; the launcher unwinds
// its stack to the host's loop, which starts the next program on a fresh Console
// with the keys not yet read, exactly as a new process would find them waiting.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/platform.h"

namespace con::hosted {

// A program's whole run on its console; returning ends it as endProgram does.
using Program = std::function<void(Console&)>;
using ProgramTable = std::map<std::string, Program, std::less<>>;

// The machine's seams the programs share; the launcher is the host's own.
struct Seams {
    Clock& clock;
    Keyboard& keyboard;
    Display& display;
    Audio& audio;
};

class ProgramHost {
public:
    ProgramHost(ProgramTable programs, Seams seams, std::string directory = ".");

    // Runs `first`, and each program it hands over to, until one ends; returns the
    // status it ended with. Anything else a program throws (a seam's own way of
    // stopping everything, such as a closed window) passes through, after the
    // running program's console is gone (its files closed). `first` must be known.
    int run(const std::string& first, std::vector<Key> keys = {});

    // Called with each fresh console just before its program starts.
    using StartHook = std::function<void(Console&, const std::string& name)>;
    void onStart(StartHook hook) { onStart_ = std::move(hook); }

    // Every program started so far, in order.
    const std::vector<std::string>& started() const { return started_; }

private:
    ProgramTable programs_;
    Seams seams_;
    std::string directory_;
    StartHook onStart_;
    std::vector<std::string> started_;
};

}  // namespace con::hosted
