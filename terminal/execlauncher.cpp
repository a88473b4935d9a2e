// The program file is looked up as ./name in the current directory. The keys not
// yet read travel in the environment; keys still in the tty stay there, since
// nothing flushes its input.
#include "terminal/execlauncher.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "terminal/handover.h"
#include "terminal/ttyguard.h"

namespace con {

namespace {

std::string programPath(const std::string& name) {
    return "./" + name;
}

}  // namespace

ExecLauncher::ExecLauncher(Terminal& terminal, std::function<void()> beforeLeaving)
    : terminal_(terminal), beforeLeaving_(std::move(beforeLeaving)) {}

int ExecLauncher::probe(const std::string& name) {
    return probeProgram(name);
}

int probeProgram(const std::string& name) {
    const std::string path = programPath(name);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    struct stat st {};
    const bool regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    ::close(fd);
    if (!regular) return EACCES;
    if (access(path.c_str(), X_OK) != 0) return errno;
    return 0;
}

int ExecLauncher::replace(const std::string& name, const std::vector<Key>& pendingKeys) {
    const std::string path = programPath(name);
    PendingInput pending = terminal_.undelivered();
    pending.keys.insert(pending.keys.begin(), pendingKeys.begin(), pendingKeys.end());
    const std::string keys = encodePendingInput(pending);
    if (keys.empty())
        unsetenv(KEYS_ENV);
    else
        setenv(KEYS_ENV, keys.c_str(), 1);
    setenv(HANDOVER_ENV, "1", 1);

    std::fflush(nullptr);
    terminal_.handOver();
    // A signal that asked for the end just before the hand-over ends this program.
    if (ttyguard::endRequested()) exit(1);
    char* const argv[] = {const_cast<char*>(path.c_str()), nullptr};
    execv(path.c_str(), argv);
    const int err = errno;

    // Still here: undo everything, so this program goes on as it was.
    unsetenv(KEYS_ENV);
    unsetenv(HANDOVER_ENV);
    terminal_.takeBack();
    return err;
}

void ExecLauncher::exit(int status) {
    if (beforeLeaving_) beforeLeaving_();
    terminal_.restore();
    std::fflush(nullptr);
    // Asked to end by a signal: the process ends by it, as it would have at once.
    ttyguard::endByRequestedSignal();
    std::exit(status);
}

}  // namespace con
