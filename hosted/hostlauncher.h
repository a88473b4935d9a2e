// The launcher of hosted programs: a replacement or an end unwinds the running
// program's stack (as an exception no game code catches) to the host's loop.
#pragma once

#include <string>
#include <vector>

#include "hosted/host.h"

namespace con::hosted {

struct Replaced {
    std::string name;
    std::vector<Key> pendingKeys;
};
struct Ended {
    int status;
};

class HostLauncher : public Launcher {
public:
    explicit HostLauncher(const ProgramTable& programs) : programs_(programs) {}
    int probe(const std::string& name) override;
    int replace(const std::string& name, const std::vector<Key>& pendingKeys) override;
    [[noreturn]] void exit(int status) override;

private:
    const ProgramTable& programs_;
};

}  // namespace con::hosted
