/*
 * Fault injection for the end-to-end tests, loaded with LD_PRELOAD.
 *
 * Chosen calls on a chosen file or program fail with a chosen errno, without being
 * performed, so the real file stays as it was. Configured by the environment:
 *
 *   FAULT_PATH   basename of the file or program, e.g. "bigmove.dat" or "zembrak"
 *   FAULT_OP     open | openw | read | write | close | exec, or several joined by
 *                commas. open: open/openat/creat and the access/stat probes of the
 *                name; openw: only opens that ask for writing; read: read/pread;
 *                write: write/pwrite; close: close; exec: the exec family.
 *   FAULT_ERRNO  a name such as ENOMEDIUM, ENOSPC, EROFS, EIO, or a number
 *   FAULT_COUNT  how many matching calls fail (default: all of them)
 *   FAULT_SKIP   how many matching calls succeed before the first failure (default 0)
 *
 * FAULT1_PATH ... FAULT4_PATH (with their _OP, _ERRNO, _COUNT, _SKIP) add further
 * independent faults. FAULT_LOG names a file that gets one line per injected
 * failure: "op basename errno". Reads, writes and closes are matched through the
 * descriptors that opens of the named file returned.
 *
 * The constructor removes LD_PRELOAD and the FAULT variables from the environment,
 * so a program started from this one runs without faults; FAULT_INHERIT=1 keeps them
 * (the counts then start afresh in the new program).
 *
 * FAULT_TIME_SCALE=N makes the program's monotonic time run N times as fast and its
 * timed waits N times shorter (see fastclock.c).
 *
 * A program built with AddressSanitizer needs ASAN_OPTIONS=verify_asan_link_order=0
 * to run with this library preloaded ahead of the sanitizer's runtime.
 */
#define _GNU_SOURCE
#undef _FORTIFY_SOURCE

#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include "fastclock.h"

/* Each operation has its own bit, so one fault can hold several of them and a call can be tested
   against it with a single AND. A call may carry more than one bit too: an open that asks for
   writing is presented as OP_OPEN | OP_OPENW. */
enum {
    OP_OPEN = 1,
    OP_OPENW = 2,
    OP_READ = 4,
    OP_WRITE = 8,
    OP_CLOSE = 16,
    OP_EXEC = 32,
};

/* Fault sets are stored per descriptor in an unsigned char, so this can't grow past 8 without
   widening fd_faults. */
#define MAX_FAULTS 5 /* the unnumbered one and FAULT1 ... FAULT4 */
/* Descriptors numbered 4096 and up are not tracked, so read, write and close faults don't apply to
   them. */
#define MAX_FDS 4096
#define NAME_LEN 256

/* One configured fault, filled in by read_fault before use; after that only calls changes. The
   counter belongs to the fault and not to a descriptor, so all matching calls on the file share
   one sequence, whichever operation or thread they come from. */
struct fault {
    char path[NAME_LEN];
    /* The errno as it was spelled in the environment, kept for the log line; err holds the number
       that is actually set. */
    char errname[32];
    int ops;
    int err;
    long count; /* < 0: unlimited */
    long skip;
    long calls; /* matching calls so far, updated atomically */
};

/* Entries 0 to fault_total - 1 are valid. The order is the order of reading, with the unnumbered
   fault first, and inject gives precedence to the lower index. */
static struct fault faults[MAX_FAULTS];
static int fault_total;
/* Empty means that nothing is logged. */
static char log_path[1024];
/* For each descriptor, the faults whose file it was opened on (bit i: faults[i]). */
static unsigned char fd_faults[MAX_FDS];

/* ---- configuration ------------------------------------------------------ */

struct errno_name {
    const char* name;
    int value;
};

static const struct errno_name errno_names[] = {
    {"EPERM", EPERM},   {"ENOENT", ENOENT},       {"EINTR", EINTR},         {"EIO", EIO},
    {"ENXIO", ENXIO},   {"E2BIG", E2BIG},         {"ENOEXEC", ENOEXEC},     {"EBADF", EBADF},
    {"EAGAIN", EAGAIN}, {"ENOMEM", ENOMEM},       {"EACCES", EACCES},       {"EBUSY", EBUSY},
    {"EEXIST", EEXIST}, {"ENODEV", ENODEV},       {"ENOTDIR", ENOTDIR},     {"EISDIR", EISDIR},
    {"EINVAL", EINVAL}, {"ENFILE", ENFILE},       {"EMFILE", EMFILE},       {"ETXTBSY", ETXTBSY},
    {"EFBIG", EFBIG},   {"ENOSPC", ENOSPC},       {"EROFS", EROFS},         {"ENAMETOOLONG", ENAMETOOLONG},
    {"ELOOP", ELOOP},   {"ETIMEDOUT", ETIMEDOUT}, {"EHOSTDOWN", EHOSTDOWN}, {"ESTALE", ESTALE},
    {"EDQUOT", EDQUOT}, {"ENOMEDIUM", ENOMEDIUM},
};

/* Turns a symbolic name or a positive decimal number into an errno. Anything else becomes EIO:
   "ENOSPC" gives ENOSPC, "28" gives 28, while "0", "-5" and "28x" all give EIO. The result is
   therefore not 0 for such input, which matters because inject uses 0 to mean that the call goes
   ahead. */
static int parse_errno(const char* text) {
    char* end;
    long n;
    size_t i;
    for (i = 0; i < sizeof errno_names / sizeof errno_names[0]; ++i)
        if (strcmp(text, errno_names[i].name) == 0) return errno_names[i].value;
    n = strtol(text, &end, 10);
    /* The end pointer must have moved and must stand at the terminator, so empty text and trailing
       characters are both refused. */
    return (end != text && *end == '\0' && n > 0) ? (int)n : EIO;
}

/* Builds the bit set from words separated by commas or spaces: "read,write" gives 4 | 8 = 12.
   Unknown words add nothing, so text without a known word gives 0, which read_fault takes as no
   fault. */
static int parse_ops(const char* text) {
    int ops = 0;
    char copy[128];
    char* save = NULL;
    char* word;
    /* strtok_r writes terminators into its input, and text points into the environment, so the
       splitting is done on a copy. */
    snprintf(copy, sizeof copy, "%s", text);
    for (word = strtok_r(copy, ", ", &save); word; word = strtok_r(NULL, ", ", &save)) {
        if (strcmp(word, "open") == 0)
            ops |= OP_OPEN;
        else if (strcmp(word, "openw") == 0)
            ops |= OP_OPENW;
        else if (strcmp(word, "read") == 0)
            ops |= OP_READ;
        else if (strcmp(word, "write") == 0)
            ops |= OP_WRITE;
        else if (strcmp(word, "close") == 0)
            ops |= OP_CLOSE;
        else if (strcmp(word, "exec") == 0)
            ops |= OP_EXEC;
    }
    return ops;
}

/* Joins prefix and field, as "FAULT1" and "PATH" to "FAULT1_PATH", and looks the name up. The
   result points to the value in the environment and not into buf, so the caller can reuse buf for
   the next name at once. */
static const char* fault_var(const char* prefix, const char* field, char* buf, size_t size) {
    snprintf(buf, size, "%s_%s", prefix, field);
    return getenv(buf);
}

/* Reads one group of variables into the next free entry of the table. Path and operations are
   required; a missing errno means EIO, a missing count means unlimited and a missing skip means 0.
   The texts are copied, because forget_environment may remove the variables afterwards. */
static void read_fault(const char* prefix) {
    char name[64];
    const char* path = fault_var(prefix, "PATH", name, sizeof name);
    const char* ops = fault_var(prefix, "OP", name, sizeof name);
    const char* err = fault_var(prefix, "ERRNO", name, sizeof name);
    const char* count = fault_var(prefix, "COUNT", name, sizeof name);
    const char* skip = fault_var(prefix, "SKIP", name, sizeof name);
    struct fault* f;
    if (!path || !*path || !ops || fault_total >= MAX_FAULTS) return;
    f = &faults[fault_total];
    snprintf(f->path, sizeof f->path, "%s", path);
    f->ops = parse_ops(ops);
    snprintf(f->errname, sizeof f->errname, "%s", err ? err : "EIO");
    f->err = parse_errno(f->errname);
    /* A negative count stands for no limit. An explicit 0 is different: the window of failing
       calls is then empty and the fault never fires. */
    f->count = count && *count ? strtol(count, NULL, 10) : -1;
    f->skip = skip && *skip ? strtol(skip, NULL, 10) : 0;
    f->calls = 0;
    /* The entry is kept only if an operation was recognised; otherwise the next group read
       overwrites it. */
    if (f->ops) ++fault_total;
}

static void forget_environment(void) {
    static const char* const fields[] = {"PATH", "OP", "ERRNO", "COUNT", "SKIP"};
    static const char* const prefixes[] = {"FAULT", "FAULT1", "FAULT2", "FAULT3", "FAULT4"};
    char name[64];
    size_t p, f;
    for (p = 0; p < sizeof prefixes / sizeof prefixes[0]; ++p)
        for (f = 0; f < sizeof fields / sizeof fields[0]; ++f) {
            snprintf(name, sizeof name, "%s_%s", prefixes[p], fields[f]);
            unsetenv(name);
        }
    unsetenv("FAULT_LOG");
    unsetenv("FAULT_INHERIT");
    unsetenv("FAULT_TIME_SCALE");
    unsetenv("LD_PRELOAD");
}

__attribute__((constructor)) static void faultinject_init(void) {
    const char* logp = getenv("FAULT_LOG");
    const char* inherit = getenv("FAULT_INHERIT");
    read_fault("FAULT");
    read_fault("FAULT1");
    read_fault("FAULT2");
    read_fault("FAULT3");
    read_fault("FAULT4");
    if (logp) snprintf(log_path, sizeof log_path, "%s", logp);
    fastclock_init();
    if (!(inherit && strcmp(inherit, "1") == 0)) forget_environment();
}

/* ---- the real functions ------------------------------------------------- */

static void* real(const char* name, void** slot) {
    void* fn = __atomic_load_n(slot, __ATOMIC_ACQUIRE);
    if (!fn) {
        fn = dlsym(RTLD_NEXT, name);
        __atomic_store_n(slot, fn, __ATOMIC_RELEASE);
    }
    return fn;
}

/* Defines a typed accessor and its cache slot for one function. real_open() returns the pointer
   and real_open()(path, flags, mode) calls through it, hence the double parentheses in the
   wrappers. */
#define REAL(type, name)                               \
    static void* real_##name##_slot;                   \
    static type real_##name(void) {                    \
        return (type)real(#name, &real_##name##_slot); \
    }

/* The two open types are variadic like the functions they point to, since calling a variadic
   function through a fixed-argument type is undefined. */
typedef int (*open_fn)(const char*, int, ...);
typedef int (*openat_fn)(int, const char*, int, ...);
/* The entry points that fortified glibc headers use for opens without a mode; they take no
   variadic argument. */
typedef int (*open2_fn)(const char*, int);
typedef int (*openat2_fn)(int, const char*, int);
typedef int (*creat_fn)(const char*, mode_t);
typedef ssize_t (*read_fn)(int, void*, size_t);
typedef ssize_t (*pread_fn)(int, void*, size_t, off_t);
typedef ssize_t (*pread64_fn)(int, void*, size_t, off64_t);
/* The _chk forms carry the size of the destination buffer as an extra last argument, which the
   real function checks. */
typedef ssize_t (*read_chk_fn)(int, void*, size_t, size_t);
typedef ssize_t (*pread_chk_fn)(int, void*, size_t, off_t, size_t);
typedef ssize_t (*pread64_chk_fn)(int, void*, size_t, off64_t, size_t);
typedef ssize_t (*write_fn)(int, const void*, size_t);
typedef ssize_t (*pwrite_fn)(int, const void*, size_t, off_t);
typedef ssize_t (*pwrite64_fn)(int, const void*, size_t, off64_t);
typedef int (*close_fn)(int);
typedef int (*access_fn)(const char*, int);
typedef int (*faccessat_fn)(int, const char*, int, int);
typedef int (*stat_fn)(const char*, struct stat*);
typedef int (*fstatat_fn)(int, const char*, struct stat*, int);
typedef int (*statx_fn)(int, const char*, int, unsigned int, struct statx*);
typedef int (*execve_fn)(const char*, char* const[], char* const[]);
typedef int (*execv_fn)(const char*, char* const[]);

/* Each exported name gets its own slot, the 64-bit and fortified names included, because a program
   may be linked against any of them and the call must go on to the same name. */
REAL(open_fn, open)
REAL(open_fn, open64)
REAL(openat_fn, openat)
REAL(openat_fn, openat64)
REAL(open2_fn, __open_2)
REAL(open2_fn, __open64_2)
REAL(openat2_fn, __openat_2)
REAL(openat2_fn, __openat64_2)
REAL(creat_fn, creat)
REAL(creat_fn, creat64)
REAL(read_fn, read)
REAL(pread_fn, pread)
REAL(pread64_fn, pread64)
REAL(read_chk_fn, __read_chk)
REAL(pread_chk_fn, __pread_chk)
REAL(pread64_chk_fn, __pread64_chk)
REAL(write_fn, write)
REAL(pwrite_fn, pwrite)
REAL(pwrite64_fn, pwrite64)
REAL(close_fn, close)
REAL(access_fn, access)
REAL(access_fn, euidaccess)
REAL(access_fn, eaccess)
REAL(faccessat_fn, faccessat)
REAL(stat_fn, stat)
REAL(stat_fn, stat64)
REAL(stat_fn, lstat)
REAL(stat_fn, lstat64)
REAL(fstatat_fn, fstatat)
REAL(fstatat_fn, fstatat64)
REAL(statx_fn, statx)
REAL(execve_fn, execve)
REAL(execve_fn, execvpe)
REAL(execv_fn, execv)
REAL(execv_fn, execvp)

/* ---- deciding and logging ----------------------------------------------- */

static const char* base_name(const char* path) {
    /* "saves/bigmove.dat" gives "bigmove.dat", and a name without a slash is returned whole. NULL
       and a path ending in a slash give "", which matches no fault because read_fault refuses an
       empty FAULT_PATH. */
    const char* slash = path ? strrchr(path, '/') : NULL;
    return slash ? slash + 1 : (path ? path : "");
}

/* The faults (as a bit set) whose file is the one named by path. */
static unsigned faults_for_path(const char* path) {
    /* Only the last component is compared, so files of the same name in different directories all
       match. Several faults may name one file: entries 0 and 2 together give 1 | 4 = 5. */
    const char* base = base_name(path);
    unsigned mask = 0;
    int i;
    for (i = 0; i < fault_total; ++i)
        if (strcmp(base, faults[i].path) == 0) mask |= 1u << i;
    return mask;
}

/* An untracked or out-of-range descriptor, -1 included, gives the empty set, and the call then
   goes to the real function unchanged. */
static unsigned faults_for_fd(int fd) {
    return (fd >= 0 && fd < MAX_FDS) ? __atomic_load_n(&fd_faults[fd], __ATOMIC_RELAXED) : 0;
}

/* Replaces the whole set instead of adding to it, so a descriptor number that is reused takes on
   the faults of its new file. */
static void remember_fd(int fd, unsigned mask) {
    if (fd >= 0 && fd < MAX_FDS) __atomic_store_n(&fd_faults[fd], (unsigned char)mask, __ATOMIC_RELAXED);
}

/* Appends one line for an injected failure. It calls the real functions directly, so logging can't
   trigger a fault or re-enter the wrappers. Failures here are ignored, but they may change errno,
   so the check functions set errno after inject has returned. */
static void log_injection(const char* op, const struct fault* f) {
    char line[512];
    int fd, n;
    if (!log_path[0]) return;
    /* O_APPEND puts each line at the current end, so several processes can share one log;
       O_CLOEXEC keeps the descriptor out of programs started meanwhile. */
    fd = real_open()(log_path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return;
    n = snprintf(line, sizeof line, "%s %s %s\n", op, f->path, f->errname);
    if (n > 0) {
        ssize_t ignored = real_write()(fd, line, (size_t)n);
        (void)ignored;
    }
    real_close()(fd);
}

/*
 * Whether this call fails: the errno to fail with, or 0. Every fault that matches
 * the call counts it; the first whose window of skipped and failing calls holds
 * the call decides.
 */
static int inject(unsigned mask, int op, const char* opname) {
    int i;
    for (i = 0; i < fault_total; ++i) {
        struct fault* f = &faults[i];
        long n;
        /* A shared bit is enough and the call counts once: "open,openw" (3) against a writing open
           (3) is one match, not two. */
        if (!(mask & (1u << i)) || !(f->ops & op)) continue;
        /* Returns the count before this call, so matching calls are numbered from 0 and concurrent
           threads get different numbers. */
        n = __atomic_fetch_add(&f->calls, 1, __ATOMIC_RELAXED);
        if (n < f->skip) continue;
        /* With skip 1 and count 2, call 0 succeeds, calls 1 and 2 fail (1 + 2 = 3 is the end of
           the window), and calls from 3 on succeed again. */
        if (f->count >= 0 && n >= f->skip + f->count) continue;
        log_injection(opname, f);
        return f->err;
    }
    return 0;
}

/* O_RDONLY is 0 and can't be tested as a bit, so the access mode is masked out and compared.
   Creating or truncating changes the file system even with O_RDONLY, and so counts as writing. */
static int wants_write(int flags) {
    return (flags & O_ACCMODE) != O_RDONLY || (flags & (O_CREAT | O_TRUNC)) != 0;
}

/* Decides an open of path with flags: -1 with errno when it fails, else 0. */
static int check_open(const char* path, int flags) {
    unsigned mask = faults_for_path(path);
    int err;
    if (!mask) return 0;
    /* A read-only open presents OP_OPEN alone and so passes a fault set for openw; a writing open
       matches both kinds. Both are logged as "open". */
    err = inject(mask, wants_write(flags) ? (OP_OPEN | OP_OPENW) : OP_OPEN, "open");
    if (!err) return 0;
    errno = err;
    return -1;
}

/* Ties a new descriptor to the faults of its file, whatever their operations, since inject checks
   those later. An open that matches none stores 0 and so clears what an earlier file left on that
   number. A failed open passes through. */
static int opened(int fd, const char* path) {
    if (fd >= 0) remember_fd(fd, faults_for_path(path));
    return fd;
}

/* Probes fail under the open operation, so a program that looks before it opens sees the same
   error. They also use the same counter: with FAULT_COUNT=1, an access() before the open takes the
   one failure and the open succeeds. */
static int check_probe(const char* path) {
    unsigned mask = faults_for_path(path);
    int err = mask ? inject(mask, OP_OPEN, "open") : 0;
    if (!err) return 0;
    errno = err;
    return -1;
}

/* Judges a call that has a descriptor and no name, through the set that opened stored. */
static int check_fd(int fd, int op, const char* opname) {
    unsigned mask = faults_for_fd(fd);
    int err = mask ? inject(mask, op, opname) : 0;
    if (!err) return 0;
    errno = err;
    return -1;
}

/* Matches the program by basename, so "/usr/bin/zembrak" and a bare "zembrak" hit the same fault. */
static int check_exec(const char* path) {
    unsigned mask = faults_for_path(path);
    int err = mask ? inject(mask, OP_EXEC, "exec") : 0;
    if (!err) return 0;
    errno = err;
    return -1;
}

/* The caller passes a mode only with O_CREAT or O_TMPFILE; fetching it otherwise would read an
   argument that isn't there. O_TMPFILE consists of several bits and includes O_DIRECTORY, so it is
   compared whole: a plain directory open must not look like one. */
static mode_t mode_arg(int flags, va_list ap) {
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? (mode_t)va_arg(ap, int) : 0;
}

/* ---- opens -------------------------------------------------------------- */

#define DEFINE_OPEN(name)                                      \
    int name(const char* path, int flags, ...) {               \
        va_list ap;                                            \
        mode_t mode;                                           \
        va_start(ap, flags);                                   \
        mode = mode_arg(flags, ap);                            \
        va_end(ap);                                            \
        if (check_open(path, flags) < 0) return -1;            \
        return opened(real_##name()(path, flags, mode), path); \
    }

/* dirfd plays no part in the matching and is only handed on. */
#define DEFINE_OPENAT(name)                                           \
    int name(int dirfd, const char* path, int flags, ...) {           \
        va_list ap;                                                   \
        mode_t mode;                                                  \
        va_start(ap, flags);                                          \
        mode = mode_arg(flags, ap);                                   \
        va_end(ap);                                                   \
        if (check_open(path, flags) < 0) return -1;                   \
        return opened(real_##name()(dirfd, path, flags, mode), path); \
    }

DEFINE_OPEN(open)
DEFINE_OPEN(open64)
DEFINE_OPENAT(openat)
DEFINE_OPENAT(openat64)

int __open_2(const char* path, int flags) {
    if (check_open(path, flags) < 0) return -1;
    return opened(real___open_2()(path, flags), path);
}

int __open64_2(const char* path, int flags) {
    if (check_open(path, flags) < 0) return -1;
    return opened(real___open64_2()(path, flags), path);
}

int __openat_2(int dirfd, const char* path, int flags) {
    if (check_open(path, flags) < 0) return -1;
    return opened(real___openat_2()(dirfd, path, flags), path);
}

int __openat64_2(int dirfd, const char* path, int flags) {
    if (check_open(path, flags) < 0) return -1;
    return opened(real___openat64_2()(dirfd, path, flags), path);
}

int creat(const char* path, mode_t mode) {
    /* creat is defined as an open with these flags, so it matches both open and openw faults. */
    if (check_open(path, O_WRONLY | O_CREAT | O_TRUNC) < 0) return -1;
    return opened(real_creat()(path, mode), path);
}

int creat64(const char* path, mode_t mode) {
    if (check_open(path, O_WRONLY | O_CREAT | O_TRUNC) < 0) return -1;
    return opened(real_creat64()(path, mode), path);
}

/* ---- probes of a name --------------------------------------------------- */

#define DEFINE_ACCESS(name)                   \
    int name(const char* path, int mode) {    \
        if (check_probe(path) < 0) return -1; \
        return real_##name()(path, mode);     \
    }

DEFINE_ACCESS(access)
DEFINE_ACCESS(euidaccess)
DEFINE_ACCESS(eaccess)

int faccessat(int dirfd, const char* path, int mode, int flags) {
    if (check_probe(path) < 0) return -1;
    return real_faccessat()(dirfd, path, mode, flags);
}

/* The real functions share one pointer type, so a stat64 buffer is cast on the way. The wrapper
   never reads or writes the structure; it is filled by the real function of the same name, which
   knows its layout. */
#define DEFINE_STAT(name, stype)                      \
    int name(const char* path, stype* st) {           \
        if (check_probe(path) < 0) return -1;         \
        return real_##name()(path, (struct stat*)st); \
    }

DEFINE_STAT(stat, struct stat)
DEFINE_STAT(stat64, struct stat64)
DEFINE_STAT(lstat, struct stat)
DEFINE_STAT(lstat64, struct stat64)

#define DEFINE_FSTATAT(name, stype)                                 \
    int name(int dirfd, const char* path, stype* st, int flags) {   \
        if (check_probe(path) < 0) return -1;                       \
        return real_##name()(dirfd, path, (struct stat*)st, flags); \
    }

DEFINE_FSTATAT(fstatat, struct stat)
DEFINE_FSTATAT(fstatat64, struct stat64)

int statx(int dirfd, const char* path, int flags, unsigned int mask, struct statx* st) {
    if (check_probe(path) < 0) return -1;
    return real_statx()(dirfd, path, flags, mask, st);
}

/* ---- reads, writes, closes ---------------------------------------------- */

ssize_t read(int fd, void* buf, size_t n) {
    /* On an injected failure the real read isn't called, so the buffer and the file position stay
       unchanged and a retry reads the same bytes. */
    if (check_fd(fd, OP_READ, "read") < 0) return -1;
    return real_read()(fd, buf, n);
}

ssize_t __read_chk(int fd, void* buf, size_t n, size_t buflen) {
    if (check_fd(fd, OP_READ, "read") < 0) return -1;
    return real___read_chk()(fd, buf, n, buflen);
}

/* Positioned reads count under the same operation as read, so a skip or count covers a mixture of
   both. */
#define DEFINE_PREAD(name, otype)                             \
    ssize_t name(int fd, void* buf, size_t n, otype offset) { \
        if (check_fd(fd, OP_READ, "read") < 0) return -1;     \
        return real_##name()(fd, buf, n, offset);             \
    }

DEFINE_PREAD(pread, off_t)
DEFINE_PREAD(pread64, off64_t)

#define DEFINE_PREAD_CHK(name, otype)                                        \
    ssize_t name(int fd, void* buf, size_t n, otype offset, size_t buflen) { \
        if (check_fd(fd, OP_READ, "read") < 0) return -1;                    \
        return real_##name()(fd, buf, n, offset, buflen);                    \
    }

DEFINE_PREAD_CHK(__pread_chk, off_t)
DEFINE_PREAD_CHK(__pread64_chk, off64_t)

ssize_t write(int fd, const void* buf, size_t n) {
    /* An injected failure is total: no byte reaches the file, and there is no short write. */
    if (check_fd(fd, OP_WRITE, "write") < 0) return -1;
    return real_write()(fd, buf, n);
}

#define DEFINE_PWRITE(name, otype)                                  \
    ssize_t name(int fd, const void* buf, size_t n, otype offset) { \
        if (check_fd(fd, OP_WRITE, "write") < 0) return -1;         \
        return real_##name()(fd, buf, n, offset);                   \
    }

DEFINE_PWRITE(pwrite, off_t)
DEFINE_PWRITE(pwrite64, off64_t)

int close(int fd) {
    int r;
    if (check_fd(fd, OP_CLOSE, "close") < 0) return -1;
    r = real_close()(fd);
    /* Linux releases the descriptor even when close reports an error. */
    if (r == 0 || errno != EBADF) remember_fd(fd, 0);
    return r;
}

/* ---- program starts ----------------------------------------------------- */

int execve(const char* path, char* const argv[], char* const envp[]) {
    /* The check has to come first, because a successful exec doesn't return. envp is handed on as
       given, so the caller's choice of environment decides what the new program sees. */
    if (check_exec(path) < 0) return -1;
    return real_execve()(path, argv, envp);
}

int execvpe(const char* file, char* const argv[], char* const envp[]) {
    /* file may be a bare name; the check looks at it as given, before the real function searches
       PATH. */
    if (check_exec(file) < 0) return -1;
    return real_execvpe()(file, argv, envp);
}

int execv(const char* path, char* const argv[]) {
    if (check_exec(path) < 0) return -1;
    return real_execv()(path, argv);
}

int execvp(const char* file, char* const argv[]) {
    if (check_exec(file) < 0) return -1;
    return real_execvp()(file, argv);
}
