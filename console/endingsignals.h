// The signals from outside whose default action ends the process, for the front
// ends that catch them to end the programs in order (the terminal's and the
// window's): the same list for both. The program's own faults (SIGSEGV and its
// kin) are not among them. Native only: the page has no signals.
#pragma once

#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <initializer_list>

namespace con {

// Signals 32 and 33 lie below SIGRTMIN: glibc keeps them for its threads and its
// sigaction refuses them, but they end the process by default like any other
// real-time signal, and these programs use neither (no thread is ever cancelled,
// no user id changed).
inline constexpr int FIRST_RESERVED_SIGNAL = 32;
inline constexpr int LAST_RESERVED_SIGNAL = 33;

#if defined(__linux__) && (defined(__x86_64__) || defined(__aarch64__))
// A signal's action as the kernel holds it, for rt_sigaction itself: glibc's
// sigaction will not touch 32 and 33. The layout of x86_64 and aarch64 Linux.
struct KernelAction {
    void (*handler)(int);
    unsigned long flags;
    void (*restorer)();
    unsigned long mask;
};
inline constexpr KernelAction DEFAULT_ACTION{SIG_DFL, 0, nullptr, 0};
#endif

inline sigset_t endingSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU,
                    SIGPIPE, SIGIO})
        sigaddset(&set, sig);
#ifdef SIGPWR
    sigaddset(&set, SIGPWR);
#endif
#ifdef SIGSTKFLT
    sigaddset(&set, SIGSTKFLT);
#endif
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) sigaddset(&set, sig);
    return set;
}

// Gives signals 32 and 33, where they still have their default action, the
// handling signal `model` has now (its handler, flags and mask, as the kernel
// holds them), set with the kernel directly since glibc will not. Where glibc
// has claimed one for itself, it keeps it. Returns how many were set. Only on
// the machines whose kernel signal action has the layout below.
inline int catchReservedSignalsLike(int model) {
#if defined(__linux__) && (defined(__x86_64__) || defined(__aarch64__))
    KernelAction like{};
    if (syscall(SYS_rt_sigaction, model, nullptr, &like, sizeof like.mask) != 0) return 0;
    int set = 0;
    for (int sig = FIRST_RESERVED_SIGNAL; sig <= LAST_RESERVED_SIGNAL && sig < SIGRTMIN; ++sig) {
        KernelAction now{};
        if (syscall(SYS_rt_sigaction, sig, nullptr, &now, sizeof now.mask) != 0) continue;
        if (now.handler != SIG_DFL && now.handler != like.handler) continue;
        if (syscall(SYS_rt_sigaction, sig, &like, nullptr, sizeof like.mask) == 0) ++set;
    }
    return set;
#else
    (void)model;
    return 0;
#endif
}

// Puts signals 32 and 33 back to their default action where they have the
// handler given (so they end the process again).
inline void releaseReservedSignals(void (*handler)(int)) {
#if defined(__linux__) && (defined(__x86_64__) || defined(__aarch64__))
    for (int sig = FIRST_RESERVED_SIGNAL; sig <= LAST_RESERVED_SIGNAL && sig < SIGRTMIN; ++sig) {
        KernelAction now{};
        if (syscall(SYS_rt_sigaction, sig, nullptr, &now, sizeof now.mask) != 0 || now.handler != handler)
            continue;
        syscall(SYS_rt_sigaction, sig, &DEFAULT_ACTION, nullptr, sizeof DEFAULT_ACTION.mask);
    }
#else
    (void)handler;
#endif
}

// Gives signals 32 and 33 their default action whatever they have now: for a
// process about to start a program that should meet them as a fresh session
// would (make, for one, hands its commands both ignored).
inline void resetReservedSignals() {
#if defined(__linux__) && (defined(__x86_64__) || defined(__aarch64__))
    for (int sig = FIRST_RESERVED_SIGNAL; sig <= LAST_RESERVED_SIGNAL && sig < SIGRTMIN; ++sig)
        syscall(SYS_rt_sigaction, sig, &DEFAULT_ACTION, nullptr, sizeof DEFAULT_ACTION.mask);
#endif
}

// A set of signals as the kernel's mask: one bit per signal 1-64, 32 and 33
// included where they are asked for.
inline unsigned long kernelMask(const sigset_t& set, bool withReserved) {
    unsigned long mask = 0;
    for (int sig = 1; sig <= 64 && sig < NSIG; ++sig)
        if (sigismember(&set, sig) == 1) mask |= 1UL << (sig - 1);
    if (withReserved)
        for (int sig = FIRST_RESERVED_SIGNAL; sig <= LAST_RESERVED_SIGNAL; ++sig) mask |= 1UL << (sig - 1);
    return mask;
}

// Blocks (SIG_BLOCK) or lets through (SIG_UNBLOCK) the signals of a kernel mask,
// 32 and 33 too, which glibc's sigprocmask leaves out. Async-signal-safe.
inline void changeSignalMask(int how, unsigned long mask) {
#ifdef __linux__
    syscall(SYS_rt_sigprocmask, how, &mask, nullptr, sizeof mask);
#else
    sigset_t set;
    sigemptyset(&set);
    for (int sig = 1; sig <= 64 && sig < NSIG; ++sig)
        if (mask & (1UL << (sig - 1))) sigaddset(&set, sig);
    sigprocmask(how, &set, nullptr);
#endif
}

// Sends sig to this thread with its default action put back and the signal let
// through, also for 32 and 33, which glibc's own calls refuse: the process ends
// by it. Async-signal-safe.
inline void raiseByDefault(int sig) {
    struct sigaction sa {};
    sa.sa_handler = SIG_DFL;
    sigemptyset(&sa.sa_mask);
    if (sigaction(sig, &sa, nullptr) != 0) {
#if defined(__linux__) && (defined(__x86_64__) || defined(__aarch64__))
        syscall(SYS_rt_sigaction, sig, &DEFAULT_ACTION, nullptr, sizeof DEFAULT_ACTION.mask);
#endif
    }
#ifdef __linux__
    const unsigned long bit = 1UL << (sig - 1);
    syscall(SYS_rt_sigprocmask, SIG_UNBLOCK, &bit, nullptr, sizeof bit);
    syscall(SYS_tgkill, getpid(), syscall(SYS_gettid), sig);
#else
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(sig);
#endif
}

}  // namespace con
