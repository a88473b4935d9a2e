#include "hosted/host.h"

#include <memory>
#include <stdexcept>
#include <utility>

#include "hosted/handoverkeyboard.h"
#include "hosted/hostlauncher.h"

namespace con::hosted {

ProgramHost::ProgramHost(ProgramTable programs, Seams seams, std::string directory)
    : programs_(std::move(programs)), seams_(seams), directory_(std::move(directory)) {}

int ProgramHost::run(const std::string& first, std::vector<Key> keys) {
    HostLauncher launcher(programs_);
    std::string name = first;
    if (launcher.probe(name) != 0) throw std::invalid_argument("no program named " + name);
    for (;;) {
        HandoverKeyboard keyboard(seams_.keyboard, keys);
        started_.push_back(name);
        try {
            // Each program gets a console of its own, as each process would: its
            // pages, colours, trap, function keys and open files begin afresh.
            auto console = std::make_unique<Console>(
                Platform{seams_.clock, keyboard, seams_.display, seams_.audio, launcher}, directory_);
            if (onStart_) onStart_(*console, name);
            programs_.find(name)->second(*console);
            console->endProgram();
        } catch (Replaced& next) {
            name = std::move(next.name);
            keys = std::move(next.pendingKeys);
        } catch (const Ended& end) {
            return end.status;
        }
    }
}

}  // namespace con::hosted
