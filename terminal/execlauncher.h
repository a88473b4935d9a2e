// Starting another program in place of this one with execv, and ending: the
// terminal is handed over on the alternate screen, or restored completely.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "console/platform.h"
#include "terminal/terminal.h"

namespace con {

// 0 when ./name in the current directory is a program that can be started,
// otherwise the errno that says why not (ENOENT, EACCES, ...).
int probeProgram(const std::string& name);

class ExecLauncher : public Launcher {
public:
    // beforeLeaving runs before the process ends (to close the audio device).
    ExecLauncher(Terminal& terminal, std::function<void()> beforeLeaving = {});

    int probe(const std::string& name) override;
    int replace(const std::string& name, const std::vector<Key>& pendingKeys) override;
    [[noreturn]] void exit(int status) override;

private:
    Terminal& terminal_;
    std::function<void()> beforeLeaving_;
};

}  // namespace con
