/*
 * A fast clock for the fault-injection library: with FAULT_TIME_SCALE=N (2 to
 * 1000) the program's monotonic time runs N times as fast as the machine's, and
 * every wait with a timeout is N times shorter, so its timed pauses (a won game's
 * celebration, the pause under an error message) pass in an Nth of the time while
 * it still sees them last as long as ever.
 *
 * The monotonic clocks (CLOCK_MONOTONIC and its RAW and COARSE forms, and
 * CLOCK_BOOTTIME) are scaled from the moment the library starts; the time of day
 * (CLOCK_REALTIME, gettimeofday, time) runs at its own pace, so the puzzles' clocks
 * and the records they write read as they would. Scaled waits: poll, ppoll,
 * select, pselect, epoll_wait, epoll_pwait, nanosleep, clock_nanosleep (a deadline
 * on a scaled clock is taken back to the machine's), usleep and sleep.
 */
#define _GNU_SOURCE

#include "fastclock.h"

#include <dlfcn.h>
#include <errno.h>
#include <poll.h>
#include <stdint.h>
#include <stdlib.h>
#include <sys/epoll.h>
#include <sys/select.h>
#include <time.h>
#include <unistd.h>

#define MAX_SCALE 1000
#define NANOS 1000000000LL

static long long scale = 1;
/* Each scaled clock's reading when the library started, in nanoseconds. */
static const clockid_t scaled_clocks[] = {CLOCK_MONOTONIC, CLOCK_MONOTONIC_RAW, CLOCK_MONOTONIC_COARSE,
                                          CLOCK_BOOTTIME};
#define SCALED_CLOCKS (sizeof scaled_clocks / sizeof scaled_clocks[0])
static long long clock_start[SCALED_CLOCKS];

typedef int (*clock_gettime_fn)(clockid_t, struct timespec*);
typedef int (*poll_fn)(struct pollfd*, nfds_t, int);
typedef int (*ppoll_fn)(struct pollfd*, nfds_t, const struct timespec*, const sigset_t*);
typedef int (*select_fn)(int, fd_set*, fd_set*, fd_set*, struct timeval*);
typedef int (*pselect_fn)(int, fd_set*, fd_set*, fd_set*, const struct timespec*, const sigset_t*);
typedef int (*epoll_wait_fn)(int, struct epoll_event*, int, int);
typedef int (*epoll_pwait_fn)(int, struct epoll_event*, int, int, const sigset_t*);
typedef int (*nanosleep_fn)(const struct timespec*, struct timespec*);
typedef int (*clock_nanosleep_fn)(clockid_t, int, const struct timespec*, struct timespec*);

static void* next_symbol(const char* name, void** slot) {
    void* fn = __atomic_load_n(slot, __ATOMIC_ACQUIRE);
    if (!fn) {
        fn = dlsym(RTLD_NEXT, name);
        __atomic_store_n(slot, fn, __ATOMIC_RELEASE);
    }
    return fn;
}

#define NEXT(type, name)                                      \
    static void* next_##name##_slot;                          \
    static type next_##name(void) {                           \
        return (type)next_symbol(#name, &next_##name##_slot); \
    }

NEXT(clock_gettime_fn, clock_gettime)
NEXT(poll_fn, poll)
NEXT(ppoll_fn, ppoll)
NEXT(select_fn, select)
NEXT(pselect_fn, pselect)
NEXT(epoll_wait_fn, epoll_wait)
NEXT(epoll_pwait_fn, epoll_pwait)
NEXT(nanosleep_fn, nanosleep)
NEXT(clock_nanosleep_fn, clock_nanosleep)

static long long to_nanos(const struct timespec* ts) {
    return (long long)ts->tv_sec * NANOS + ts->tv_nsec;
}

static struct timespec from_nanos(long long ns) {
    struct timespec ts;
    if (ns < 0) ns = 0;
    ts.tv_sec = (time_t)(ns / NANOS);
    ts.tv_nsec = (long)(ns % NANOS);
    return ts;
}

static int scaled_index(clockid_t id) {
    size_t i;
    for (i = 0; i < SCALED_CLOCKS; ++i)
        if (scaled_clocks[i] == id) return (int)i;
    return -1;
}

void fastclock_init(void) {
    const char* text = getenv("FAULT_TIME_SCALE");
    long n = text ? strtol(text, NULL, 10) : 1;
    size_t i;
    if (n < 2 || n > MAX_SCALE) return;
    for (i = 0; i < SCALED_CLOCKS; ++i) {
        struct timespec ts = {0, 0};
        next_clock_gettime()(scaled_clocks[i], &ts);
        clock_start[i] = to_nanos(&ts);
    }
    scale = n;
}

/* A timeout of ms milliseconds, shortened: never to nothing, which would turn a
   wait into a busy loop, and a negative one (no timeout) stays as it is. */
static int shorter_ms(int ms) {
    if (ms <= 0 || scale == 1) return ms;
    return ms / scale > 0 ? (int)(ms / scale) : 1;
}

int clock_gettime(clockid_t id, struct timespec* ts) {
    const int i = scale == 1 ? -1 : scaled_index(id);
    const int r = next_clock_gettime()(id, ts);
    if (r == 0 && i >= 0) *ts = from_nanos(clock_start[i] + (to_nanos(ts) - clock_start[i]) * scale);
    return r;
}

int poll(struct pollfd* fds, nfds_t n, int timeout) {
    if (timeout > 0 && scale > 1) {
        const struct timespec ts = from_nanos(timeout * 1000000LL / scale);
        return next_ppoll()(fds, n, &ts, NULL);
    }
    return next_poll()(fds, n, timeout);
}

int ppoll(struct pollfd* fds, nfds_t n, const struct timespec* timeout, const sigset_t* mask) {
    struct timespec ts;
    if (timeout && scale > 1) {
        ts = from_nanos(to_nanos(timeout) / scale);
        timeout = &ts;
    }
    return next_ppoll()(fds, n, timeout, mask);
}

int select(int n, fd_set* r, fd_set* w, fd_set* e, struct timeval* timeout) {
    struct timeval given;
    int result;
    if (!timeout || scale == 1) return next_select()(n, r, w, e, timeout);
    given = *timeout;
    {
        const long long us = ((long long)given.tv_sec * 1000000 + given.tv_usec) / scale;
        timeout->tv_sec = (time_t)(us / 1000000);
        timeout->tv_usec = (suseconds_t)(us % 1000000);
    }
    result = next_select()(n, r, w, e, timeout);
    {
        /* What is left, as the program would count it. */
        const long long left = ((long long)timeout->tv_sec * 1000000 + timeout->tv_usec) * scale;
        timeout->tv_sec = (time_t)(left / 1000000);
        timeout->tv_usec = (suseconds_t)(left % 1000000);
    }
    return result;
}

int pselect(int n, fd_set* r, fd_set* w, fd_set* e, const struct timespec* timeout, const sigset_t* mask) {
    struct timespec ts;
    if (timeout && scale > 1) {
        ts = from_nanos(to_nanos(timeout) / scale);
        timeout = &ts;
    }
    return next_pselect()(n, r, w, e, timeout, mask);
}

int epoll_wait(int fd, struct epoll_event* events, int max, int timeout) {
    return next_epoll_wait()(fd, events, max, shorter_ms(timeout));
}

int epoll_pwait(int fd, struct epoll_event* events, int max, int timeout, const sigset_t* mask) {
    return next_epoll_pwait()(fd, events, max, shorter_ms(timeout), mask);
}

int nanosleep(const struct timespec* want, struct timespec* left) {
    struct timespec ts;
    int r;
    if (!want || scale == 1) return next_nanosleep()(want, left);
    ts = from_nanos(to_nanos(want) / scale);
    r = next_nanosleep()(&ts, left);
    if (r != 0 && left) *left = from_nanos(to_nanos(left) * scale);
    return r;
}

int clock_nanosleep(clockid_t id, int flags, const struct timespec* want, struct timespec* left) {
    struct timespec ts;
    const int i = scale == 1 ? -1 : scaled_index(id);
    int r;
    if (!want || scale == 1) return next_clock_nanosleep()(id, flags, want, left);
    if (flags & TIMER_ABSTIME) {
        /* A deadline on a scaled clock, back on the machine's; one on the time of
           day stays where it is. */
        if (i < 0) return next_clock_nanosleep()(id, flags, want, left);
        ts = from_nanos(clock_start[i] + (to_nanos(want) - clock_start[i]) / scale);
        return next_clock_nanosleep()(id, flags, &ts, left);
    }
    ts = from_nanos(to_nanos(want) / scale);
    r = next_clock_nanosleep()(id, flags, &ts, left);
    if (r == EINTR && left) *left = from_nanos(to_nanos(left) * scale);
    return r;
}

int usleep(useconds_t us) {
    const struct timespec ts = from_nanos((long long)us * 1000 / scale);
    return next_nanosleep()(&ts, NULL);
}

unsigned int sleep(unsigned int seconds) {
    struct timespec ts = from_nanos((long long)seconds * NANOS / scale), left = {0, 0};
    if (next_nanosleep()(&ts, &left) == 0) return 0;
    return (unsigned int)((to_nanos(&left) * scale + NANOS - 1) / NANOS);
}
