#include "window/signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include "console/endingsignals.h"

namespace win {

namespace {

int signalPipe[2] = {-1, -1};

// Calls just write, which is async-signal-safe; a full pipe drops the byte but is readable
// already.
void onSignal(int) {
    const char b = 1;
    (void)!::write(signalPipe[1], &b, 1);
}

// The window's own writes (to the sound server, the display) see a closed peer
// as a failed write; the signal would only end the programs out of order.
bool caught(int sig) {
    return sig != SIGPIPE;
}

}  // namespace

int catchEndSignals() {
    signal(SIGPIPE, SIG_IGN);
    if (signalPipe[0] < 0 && pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return -1;
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    const sigset_t ending = con::endingSignals();
    for (int sig = 1; sig < NSIG; ++sig) {
        if (sigismember(&ending, sig) != 1 || !caught(sig)) continue;
        // A signal the program was started ignoring (nohup) stays ignored.
        struct sigaction current {};
        if (sigaction(sig, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) continue;
        sigaction(sig, &sa, nullptr);
    }
    con::catchReservedSignalsLike(SIGRTMAX);
    return signalPipe[0];
}

void releaseEndSignals() {
    const sigset_t ending = con::endingSignals();
    for (int sig = 1; sig < NSIG; ++sig) {
        struct sigaction current {};
        if (sigismember(&ending, sig) == 1 && caught(sig) && sigaction(sig, nullptr, &current) == 0 &&
            current.sa_handler == onSignal)
            signal(sig, SIG_DFL);
    }
    con::releaseReservedSignals(onSignal);
}

}  // namespace win
