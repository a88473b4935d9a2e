// Signal handling for the terminal: fixed buffers and flags, nothing that allocates.
#include "terminal/ttyguard.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "console/endingsignals.h"

namespace con::ttyguard {

namespace {

enum Mode : int { UNARMED, ACTIVE, HANDED_OVER, SUSPENDED, RESTORED };

struct Bytes {
    char data[512];
    std::size_t size = 0;
    void set(std::string_view s) {
        size = s.size() < sizeof data ? s.size() : sizeof data;
        std::memcpy(data, s.data(), size);
    }
};

int ttyFd = -1;
int wake = -1;
termios userModes{}, rawModes{};  // as found at the start, and the program's own
Bytes enterBytes, leaveBytes;
volatile sig_atomic_t mode = UNARMED;
volatile sig_atomic_t resized = 0, redraw = 0;
volatile sig_atomic_t endSignal = 0;  // the signal that asked the program to end
sigset_t endingSet;                   // the signals that ask the program to end
// Held back across an exec until the next program has its handlers in place:
// the ending signals (32 and 33 too) and the stop signals, which would otherwise
// stop the next program before it can give the terminal back.
unsigned long heldAcrossExec = 0;

// Time the program has to end in order after a signal asked it to.
constexpr unsigned ORDERLY_END_SECONDS = 3;

// Faults of the program itself: nothing more of it may run.
constexpr int FAULT_SIGNALS[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};

void writeAll(const Bytes& b) noexcept {
    std::size_t done = 0;
    int waits = 0;
    while (done < b.size) {
        const ssize_t n = ::write(ttyFd, b.data + done, b.size - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno == EAGAIN && ++waits < 20) {
            pollfd p{ttyFd, POLLOUT, 0};
            poll(&p, 1, 50);
        } else {
            return;  // the terminal is gone, or stuck: nothing more to do
        }
    }
}

void poke() noexcept {
    if (wake >= 0) {
        const char c = 1;
        [[maybe_unused]] const ssize_t n = ::write(wake, &c, 1);
    }
}

bool inForeground() noexcept {
    return tcgetpgrp(ttyFd) == getpgrp();
}

void onResize(int) {
    const int e = errno;
    resized = 1;
    poke();
    errno = e;
}

void onContinue(int) {
    const int e = errno;
    if ((mode == SUSPENDED || mode == ACTIVE) && inForeground()) {
        tcsetattr(ttyFd, TCSANOW, &rawModes);
        writeAll(enterBytes);
        mode = ACTIVE;
    }
    redraw = 1;
    poke();
    errno = e;
}

void onStop(int sig) {
    const int e = errno;
    if (mode == ACTIVE) {
        writeAll(leaveBytes);
        tcsetattr(ttyFd, TCSANOW, &userModes);
        mode = SUSPENDED;
    }
    // Stop for real with the default action; SIGCONT's handler takes the terminal again.
    signal(sig, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(sig);
    // Continued, or never stopped: the kernel discards a stop signal sent to an
    // orphaned process group (a program started without job control). Either way
    // the terminal is taken again here if SIGCONT's handler has not done it (and
    // left for SIGCONT to take when the program goes on in the background).
    if (mode == SUSPENDED && inForeground()) {
        tcsetattr(ttyFd, TCSANOW, &rawModes);
        writeAll(enterBytes);
        mode = ACTIVE;
        redraw = 1;
        poke();
    }
    struct sigaction sa {};
    sa.sa_handler = onStop;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(sig, &sa, nullptr);
    errno = e;
}

// Ends the process the way the signal would have, with the terminal restored
// (installed with SA_RESETHAND, so the default action is back in place).
void onFatal(int sig) {
    restore();
    raise(sig);
}

// Ends the process by sig with the terminal restored: the default action put
// back and the signal let through.
[[noreturn]] void endBy(int sig) noexcept {
    restore();
    raiseByDefault(sig);
    _exit(128 + sig);  // not reached: the default action of each of these ends the process
}

// A signal from outside that would end the process asks the program to end in
// order instead: the main loop sees the request at its next wait and ends through
// the console (a won game's records are saved first). A second such signal, or
// the alarm set here when the program does not get there in time, ends it at once.
void onEnd(int sig) {
    if (endSignal != 0) endBy(endSignal);
    if (mode == UNARMED || mode == RESTORED) endBy(sig);
    endSignal = sig;
    const int e = errno;
    poke();
    alarm(ORDERLY_END_SECONDS);
    errno = e;
}

// A write beyond the file-size limit fails with EFBIG, and the program reports it
// as any failed write, instead of being killed in the middle of it.
void onFileTooLarge(int) {}

void install(int sig, void (*handler)(int), int flags) {
    struct sigaction sa {};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = flags;
    sigaction(sig, &sa, nullptr);
}

}  // namespace

void arm(int fd, const termios& saved, const termios& raw, std::string_view enter, std::string_view leave,
         int wakeFd) {
    ttyFd = fd;
    wake = wakeFd;
    userModes = saved;
    rawModes = raw;
    enterBytes.set(enter);
    leaveBytes.set(leave);
    mode = ACTIVE;
    install(SIGWINCH, onResize, SA_RESTART);
    install(SIGCONT, onContinue, SA_RESTART);
    install(SIGTSTP, onStop, SA_RESTART);
    // A signal the program was started ignoring (nohup) stays ignored.
    const auto installUnlessIgnored = [](int sig, void (*handler)(int), int flags) {
        struct sigaction current {};
        if (sigaction(sig, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) return;
        install(sig, handler, flags);
    };
    endingSet = endingSignals();
    for (int sig = 1; sig < NSIG; ++sig)
        if (sigismember(&endingSet, sig) == 1) installUnlessIgnored(sig, onEnd, SA_RESTART);
    catchReservedSignalsLike(SIGRTMAX);
    sigset_t stops;
    sigemptyset(&stops);
    for (int sig : {SIGTSTP, SIGTTIN, SIGTTOU}) sigaddset(&stops, sig);
    heldAcrossExec = kernelMask(endingSet, true) | kernelMask(stops, false);
    installUnlessIgnored(SIGXFSZ, onFileTooLarge, SA_RESTART);
    for (int sig : FAULT_SIGNALS) install(sig, onFatal, SA_RESETHAND | SA_NODEFER);
    // The previous program blocked them across the exec; from here on they are caught.
    changeSignalMask(SIG_UNBLOCK, heldAcrossExec);
    static bool hooked = false;
    if (!hooked) {
        hooked = true;
        std::atexit([] { restore(); });
        std::set_terminate([] {
            restore();
            static const char msg[] = "fatal error: terminated\n";
            [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, msg, sizeof msg - 1);
            std::abort();
        });
    }
}

void restore() noexcept {
    if (mode == UNARMED || mode == RESTORED) return;
    const int e = errno;
    const bool hadScreen = mode != SUSPENDED;
    mode = RESTORED;
    if (hadScreen) writeAll(leaveBytes);
    tcsetattr(ttyFd, TCSANOW, &userModes);
    errno = e;
}

// The tty modes are left alone: back in line mode, even for the moment the exec
// takes, the tty would echo whatever is typed onto the screen. The ending and the
// stop signals stay blocked across the exec (the mask survives it) until the next
// program has its handlers in place; one that arrives meanwhile waits for them.
void handOver() noexcept {
    changeSignalMask(SIG_BLOCK, heldAcrossExec);
    if (mode == ACTIVE) mode = HANDED_OVER;
}

void takeBack() noexcept {
    if (mode == HANDED_OVER) mode = ACTIVE;
    changeSignalMask(SIG_UNBLOCK, heldAcrossExec);
}

bool endRequested() noexcept {
    return endSignal != 0;
}

void endByRequestedSignal() noexcept {
    if (endSignal != 0) endBy(endSignal);
}

termios savedModes() noexcept {
    return userModes;
}

bool takeResized() noexcept {
    if (!resized) return false;
    resized = 0;
    return true;
}

bool takeRedraw() noexcept {
    if (!redraw) return false;
    redraw = 0;
    return true;
}

}  // namespace con::ttyguard
