/*
 * A handler writes one byte per signal into a process-wide pipe, which stays open after release,
 * so catching again returns the same descriptor.
 */
#include "window/signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace win {

namespace {

constexpr int END_SIGNALS[] = {SIGTERM, SIGINT, SIGHUP};
int signalPipe[2] = {-1, -1};

// Calls just write, which is async-signal-safe; a full pipe drops the byte but is readable
// already.
void onSignal(int) {
    const char b = 1;
    (void)!::write(signalPipe[1], &b, 1);
}

}  // namespace

int catchEndSignals() {
    signal(SIGPIPE, SIG_IGN);
    if (signalPipe[0] < 0 && pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return -1;
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    for (int sig : END_SIGNALS) sigaction(sig, &sa, nullptr);
    return signalPipe[0];
}

void releaseEndSignals() {
    for (int sig : END_SIGNALS) signal(sig, SIG_DFL);
}

}  // namespace win
