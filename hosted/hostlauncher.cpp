/*
 * Answers probes from the program table; a replacement by a known name, or an exit, throws and so
 * never returns.
 */
#include "hosted/hostlauncher.h"

#include <cerrno>

namespace con::hosted {

int HostLauncher::probe(const std::string& name) {
    return programs_.contains(name) ? 0 : ENOENT;
}

int HostLauncher::replace(const std::string& name, const std::vector<Key>& pendingKeys) {
    // An unknown name returns ENOENT before anything is thrown, so the caller keeps running.
    if (int err = probe(name)) return err;
    throw Replaced{name, pendingKeys};
}

void HostLauncher::exit(int status) {
    throw Ended{status};
}

}  // namespace con::hosted
