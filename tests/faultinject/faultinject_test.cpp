// The fault-injection library really makes the chosen calls fail (and only those,
// and without performing them), and the numbered files recover from such failures
// the way the error trap needs: a failed operation can simply be called again.
// Each case runs the probe program under LD_PRELOAD in a fresh directory.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/fake_platform.h"
#include "tests/support/scratchdir.h"

// Starts a probe program in a child process with a fault library preloaded and compares the lines
// it prints with the lines expected. Faults travel as FAULT environment variables, which fault()
// assembles, and the work to do travels as one argument per step, so runProbe() turns both into an
// execve call and collects the output through a pipe. Steps run in order within one process, which
// lets a test put a failing call before its retry. The cases go from plain system calls to scaled
// waits and then to the numbered files, where error numbers take the place of errno names.
extern char** environ;

namespace {

using Env = std::map<std::string, std::string>;
using Lines = std::vector<std::string>;

// Runs the probe in dir with the library preloaded and the given FAULT variables;
// returns the lines it printed.
Lines runProbe(const support::ScratchDir& dir, const Env& faults, const Lines& steps) {
    // The child's environment is this process's own, minus any FAULT or LD_PRELOAD entries already
    // there, so a fault set around the whole test run cannot reach the probe.
    std::vector<std::string> env;
    std::string asanOptions = "ASAN_OPTIONS=";
    for (char** e = environ; *e; ++e) {
        const std::string var = *e;
        // ASAN_OPTIONS is held back to be extended instead of replaced: "ASAN_OPTIONS=a=1" becomes
        // "ASAN_OPTIONS=a=1:verify_asan_link_order=0". If it is not set, the bare prefix is used.
        if (var.rfind("ASAN_OPTIONS=", 0) == 0)
            asanOptions = var + ":";
        else if (var.rfind("FAULT", 0) != 0 && var.rfind("LD_PRELOAD=", 0) != 0)
            env.push_back(var);
    }
    env.push_back(std::string("LD_PRELOAD=") + FAULTINJECT_LIB);
    // In a sanitizer build the preloaded library comes before the sanitizer runtime.
    env.push_back(asanOptions + "verify_asan_link_order=0");
    for (const auto& [name, value] : faults) env.push_back(name + "=" + value);

    // argv and envp hold raw pointers into the strings of args and env, so neither vector may grow
    // or change once its pointers are taken. The steps are copied first because they are const and
    // execve wants char*.
    std::vector<char*> envp, argv{const_cast<char*>(PROBE)};
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = steps;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    int out[2];
    if (pipe(out) != 0) throw std::runtime_error("pipe");
    // Everything that allocates is finished before the fork; the child makes just a few plain
    // system calls before it becomes the probe.
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        close(out[0]);
        close(out[1]);
        // Distinct exit codes tell a failed chdir (126) from a failed execve (127) in the status
        // reported below. _exit keeps the child from running the test program's exit handlers or
        // flushing its copied output buffers.
        if (chdir(dir.path().c_str()) != 0) _exit(126);
        execve(PROBE, argv.data(), envp.data());
        _exit(127);
    }
    // Without this close the parent would hold a write end itself, and the read loop would never
    // see end of file.
    close(out[1]);
    std::string text;
    char buf[4096];
    // The pipe is drained before waitpid, since a probe that filled it would block and never exit.
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // A non-fatal check, so the lines gathered so far are still returned and compared. A sys-exec
    // step keeps the process id, so the status is then that of the program started last.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "probe status " << status;
    Lines lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// extra is taken by value and carries optional settings such as FAULT_COUNT; the three main
// variables overwrite entries of the same name in it.
Env fault(const std::string& path, const std::string& op, const std::string& err, Env extra = {}) {
    extra["FAULT_PATH"] = path;
    extra["FAULT_OP"] = op;
    extra["FAULT_ERRNO"] = err;
    return extra;
}

// Each test gets a new fixture and so its own directory. Both files hold five bytes, which is why
// a full read prints "ok 5".
class FaultInjection : public ::testing::Test {
protected:
    void SetUp() override {
        dir.write("a.dat", "hello");
        dir.write("b.dat", "world");
    }
    support::ScratchDir dir;
};

// ---- the library itself ------------------------------------------------------

TEST_F(FaultInjection, OpensAndProbesOfTheNamedFileFailAndAreLogged) {
    // One "open" fault covers open for reading or writing, stat and access, and matches the file
    // as "./a.dat" too.
    const Lines got = runProbe(dir, fault("a.dat", "open", "ENOMEDIUM", {{"FAULT_LOG", dir.file("log")}}),
                               {"sys-open:a.dat", "sys-open:b.dat", "sys-open:./a.dat", "sys-openw:a.dat",
                                "sys-stat:a.dat", "sys-access:a.dat", "sys-stat:b.dat"});
    EXPECT_EQ(got, (Lines{"ENOMEDIUM", "ok", "ENOMEDIUM", "ENOMEDIUM", "ENOMEDIUM", "ENOMEDIUM", "ok 0"}));
    std::string log;
    // Five of the seven steps fail. The log names the configured file and operation, so "./a.dat",
    // stat and access all leave the same line.
    for (int i = 0; i < 5; ++i) log += "open a.dat ENOMEDIUM\n";
    EXPECT_EQ(dir.read("log"), log);
}

TEST_F(FaultInjection, SkipAndCountChooseWhichCallsFail) {
    struct Case {
        Env extra;
        Lines expected;
    };
    // Matching calls are counted: with a skip of 1 and a count of 2, call 1 passes, calls 2 and 3
    // fail, and call 4 passes. Without a count, every call after the skipped ones fails.
    const std::vector<Case> cases = {
        {{}, {"EIO", "EIO", "EIO", "EIO"}},
        {{{"FAULT_COUNT", "1"}}, {"EIO", "ok", "ok", "ok"}},
        {{{"FAULT_SKIP", "1"}, {"FAULT_COUNT", "2"}}, {"ok", "EIO", "EIO", "ok"}},
        {{{"FAULT_SKIP", "3"}}, {"ok", "ok", "ok", "EIO"}},
    };
    for (const Case& c : cases) {
        // The errno given as a number (5 is EIO).
        EXPECT_EQ(runProbe(dir, fault("a.dat", "open", "5", c.extra),
                           {"sys-open:a.dat", "sys-open:a.dat", "sys-open:a.dat", "sys-open:a.dat"}),
                  c.expected);
    }
}

TEST_F(FaultInjection, OpenwFailsOnlyOpensForWriting) {
    EXPECT_EQ(
        runProbe(dir, fault("a.dat", "openw", "EROFS"), {"sys-openw:a.dat", "sys-open:a.dat", "sys-read"}),
        (Lines{"EROFS", "ok", "ok 5"}));
}

TEST_F(FaultInjection, ReadsAndWritesFailOnlyOnDescriptorsOfTheNamedFile) {
    // The probe reads from the descriptor it opened last, so the same sys-read step passes on
    // b.dat and fails on a.dat. The "read" fault covers pread as well, and "write" below covers
    // pwrite.
    EXPECT_EQ(runProbe(dir, fault("a.dat", "read", "EIO"),
                       {"sys-open:b.dat", "sys-read", "sys-open:a.dat", "sys-read", "sys-pread"}),
              (Lines{"ok", "ok 5", "ok", "EIO", "EIO"}));
    EXPECT_EQ(
        runProbe(dir, fault("a.dat", "write", "ENOSPC"),
                 {"sys-openw:a.dat", "sys-pwrite:XY", "sys-write:XY", "sys-openw:b.dat", "sys-pwrite:XY"}),
        (Lines{"ok", "ENOSPC", "ENOSPC", "ok", "ok 2"}));
    // The failed writes were not carried out.
    EXPECT_EQ(dir.read("a.dat"), "hello");
    // pwrite puts XY at offset 0 and the open does not truncate, so "world" keeps its last three
    // bytes.
    EXPECT_EQ(dir.read("b.dat"), "XYrld");
}

TEST_F(FaultInjection, AFailedCloseLeavesTheDescriptorOpen) {
    // The read between the two closes proves that the failed one did nothing. After the second
    // close the probe still holds the old descriptor number, hence EBADF.
    EXPECT_EQ(runProbe(dir, fault("a.dat", "close", "ENOMEDIUM", {{"FAULT_COUNT", "1"}}),
                       {"sys-open:a.dat", "sys-close", "sys-read", "sys-close", "sys-read"}),
              (Lines{"ok", "ENOMEDIUM", "ok 5", "ok 0", "EBADF"}));
}

TEST_F(FaultInjection, IndependentFaultsAndACleanEnvironmentForProgramsStartedLater) {
    // "zembrak" is the probe under another name, so starting it can be made to fail.
    ASSERT_EQ(symlink(PROBE, dir.file("zembrak").c_str()), 0);
    // The first exec fails and the probe carries on to its next step; the second replaces the
    // process. Five steps therefore give six lines, the last two from the new program, where b.dat
    // opens because the FAULT2 fault was not passed on.
    Env faults = fault("zembrak", "exec", "ENOENT", {{"FAULT_COUNT", "1"}});
    faults["FAULT2_PATH"] = "b.dat";
    faults["FAULT2_OP"] = "open";
    faults["FAULT2_ERRNO"] = "ENOMEDIUM";
    EXPECT_EQ(runProbe(dir, faults,
                       {"env", "sys-open:b.dat", "sys-open:a.dat", "sys-exec:./zembrak:env",
                        "sys-exec:./zembrak:env;sys-open:b.dat"}),
              (Lines{"LD_PRELOAD unset FAULT_PATH unset", "ENOMEDIUM", "ok", "ENOENT",
                     "LD_PRELOAD unset FAULT_PATH unset", "ok"}));
}

TEST_F(FaultInjection, InheritKeepsTheFaultsInProgramsStartedLater) {
    ASSERT_EQ(symlink(PROBE, dir.file("vorlith").c_str()), 0);
    // No count is set, so a.dat fails both before and after the exec, while b.dat shows that the
    // inherited fault is still limited to its file.
    EXPECT_EQ(runProbe(dir, fault("a.dat", "open", "ENOMEDIUM", {{"FAULT_INHERIT", "1"}}),
                       {"sys-open:a.dat", "sys-exec:./vorlith:sys-open:a.dat;sys-open:b.dat"}),
              (Lines{"ENOMEDIUM", "ENOMEDIUM", "ok"}));
}

// ---- the fast clock -------------------------------------------------------------

// The milliseconds a probe's wait step saw pass: on the monotonic clock and on the
// time of day.
struct Waited {
    long long monotonic = -1, realtime = -1;
};
// Parses "ok M R". A line lacking the numbers, such as "unknown wait", leaves 0 or -1, which fails
// the callers' lower bounds.
Waited waited(const std::string& line) {
    Waited w;
    std::istringstream in(line);
    std::string ok;
    in >> ok >> w.monotonic >> w.realtime;
    EXPECT_EQ(ok, "ok") << line;
    return w;
}

// These names must match the HOW values that the probe's wait step accepts.
const Lines WAITS = {"poll", "ppoll", "select", "nanosleep", "clock_nanosleep", "usleep"};

TEST_F(FaultInjection, TimeScaleShortensEveryTimedWaitWhileTheProgramSeesItsFullLength) {
    constexpr int SCALE = 10, WAIT_MS = 1500;
    for (const std::string& how : WAITS) {
        const Lines got = runProbe(dir, {{"FAULT_TIME_SCALE", std::to_string(SCALE)}},
                                   {"wait:" + how + ":" + std::to_string(WAIT_MS)});
        ASSERT_EQ(got.size(), 1u) << how;
        const Waited w = waited(got[0]);
        // The program's clock counts the whole wait; the day's clock (150 ms
        // expected) well under the whole of it, with room for a busy machine.
        EXPECT_GE(w.monotonic, WAIT_MS) << how;
        // The limit is 750 ms, so an unscaled wait of 1500 ms fails it clearly.
        EXPECT_LT(w.realtime, WAIT_MS / 2) << how;
    }
}

TEST_F(FaultInjection, WithoutATimeScaleWaitsLastTheirTime) {
    constexpr int WAIT_MS = 200;
    for (const std::string& how : WAITS) {
        const Lines got = runProbe(dir, {}, {"wait:" + how + ":" + std::to_string(WAIT_MS)});
        ASSERT_EQ(got.size(), 1u) << how;
        const Waited w = waited(got[0]);
        EXPECT_GE(w.monotonic, WAIT_MS) << how;
        // millis() cuts each reading to whole milliseconds, so a span a hair under 200 ms on this
        // clock can show as 199.
        EXPECT_GE(w.realtime, WAIT_MS - 1) << how;
    }
}

// ---- numbered files under faults -----------------------------------------------

TEST_F(FaultInjection, ARecordFileThatMayOnlyBeReadIsReadAndRefusesEveryWrite) {
    struct Case {
        std::string err;
        std::string number;
    };
    for (const Case& c : {Case{"EROFS", "70"}, Case{"EACCES", "75"}, Case{"EPERM", "75"}}) {
        // The explicit length keeps the zero byte, at which a plain C string would end. With a
        // record length of 4, record 1 is 39 00 20 20 and record 2 is "tail". Opening succeeds
        // although writing is refused; the error comes with each put.
        dir.write("bigmove.dat", std::string("\x39\x00  tail", 8));
        EXPECT_EQ(runProbe(dir, fault("bigmove.dat", "openw", c.err),
                           {"rec:2:bigmove.dat:4", "get:2:1", "get:2:2", "put:2:1:AB", "put:2:2:AB"}),
                  (Lines{"ok", "ok 39002020", "ok 7461696c", "error " + c.number, "error " + c.number}))
            << c.err;
        EXPECT_EQ(dir.read("bigmove.dat"), std::string("\x39\x00  tail", 8)) << c.err;
    }
}

TEST_F(FaultInjection, EveryRecordFileOperationCanBeRetriedAfterADriveNotReady) {
    struct Case {
        std::string op;
        Lines steps, expected;
    };
    // A count of 1 fails the first matching call, and repeating the same step must then succeed.
    // Record 1 of the new, empty file reads as four zero bytes, and "ab" is padded with spaces to
    // 61 62 20 20.
    const std::vector<Case> cases = {
        {"open", {"rec:2:new.dat:4", "rec:2:new.dat:4", "get:2:1"}, {"error 71", "ok", "ok 00000000"}},
        {"read", {"rec:2:new.dat:4", "get:2:1", "get:2:1"}, {"ok", "error 71", "ok 00000000"}},
        {"write",
         {"rec:2:new.dat:4", "put:2:1:ab", "put:2:1:ab", "get:2:1"},
         {"ok", "error 71", "ok", "ok 61622020"}},
    };
    for (const Case& c : cases) {
        // Each case needs a directory in which new.dat does not exist yet.
        support::ScratchDir fresh;
        EXPECT_EQ(runProbe(fresh, fault("new.dat", c.op, "ENOMEDIUM", {{"FAULT_COUNT", "1"}}), c.steps),
                  c.expected)
            << c.op;
    }
}

TEST_F(FaultInjection, ACloseRetriedAfterADriveNotReadyReallyClosesTheFile) {
    const Lines got = runProbe(dir, fault("a.dat", "close", "ENOMEDIUM", {{"FAULT_COUNT", "1"}}),
                               {"fds", "rec:2:a.dat:5", "close:2", "fds", "close:2", "fds", "get:2:1"});
    ASSERT_EQ(got.size(), 7u);
    EXPECT_EQ((Lines{got[1], got[2], got[4], got[6]}), (Lines{"ok", "error 71", "ok", "error 5"}));
    // Skips the "ok " before the number of descriptors. Comparing with the first count avoids
    // assuming how many the probe starts with.
    const auto count = [](const std::string& line) { return std::stoi(line.substr(3)); };
    EXPECT_EQ(count(got[3]), count(got[0]) + 1);  // still open after the failed close
    EXPECT_EQ(count(got[5]), count(got[0]));      // closed by the retry
}

TEST_F(FaultInjection, OtherFailuresRaiseTheirNumbers) {
    struct Case {
        Env faults;
        Lines steps, expected;
    };
    // A refused openw on new.dat fails at the open itself, as there is no existing file to fall
    // back on for reading. In the last case close keeps failing with EIO, yet the second close:1
    // gives "ok" and the item "error 5": after error 72 the number is already free, unlike after
    // error 71.
    const std::vector<Case> cases = {
        {fault("a.dat", "write", "ENOSPC"), {"rec:2:a.dat:5", "put:2:1:xy"}, {"ok", "error 61"}},
        {fault("a.dat", "write", "EDQUOT"), {"rec:2:a.dat:5", "put:2:1:xy"}, {"ok", "error 61"}},
        {fault("a.dat", "read", "EIO"), {"rec:2:a.dat:5", "get:2:1"}, {"ok", "error 72"}},
        {fault("a.dat", "open", "EMFILE"), {"text:1:a.dat"}, {"error 67"}},
        {fault("new.dat", "openw", "EACCES"), {"rec:2:new.dat:4"}, {"error 75"}},
        {fault("new.dat", "openw", "EROFS"), {"rec:2:new.dat:4"}, {"error 70"}},
        {fault("a.dat", "read", "ESTALE"), {"text:1:a.dat", "eof:1"}, {"ok", "error 71"}},
        {fault("a.dat", "close", "EIO"),
         {"text:1:a.dat", "close:1", "close:1", "item:1"},
         {"ok", "error 72", "ok", "error 5"}},
    };
    for (const Case& c : cases) EXPECT_EQ(runProbe(dir, c.faults, c.steps), c.expected) << c.steps.back();
    // The cases share one directory, so this also confirms that none of them altered the file for
    // the next.
    EXPECT_EQ(dir.read("a.dat"), "hello");
}

// A text file longer than one read() chunk, with the second read failing: the retry
// goes on where the failed read stopped, so no item is lost or read twice.
TEST_F(FaultInjection, ATextFileReadRetriesWithoutLosingOrRepeatingBytes) {
    std::string file, all;
    // Each line is 9 bytes with its CR LF, 9000 in all. The list in all leaves the line ends out,
    // as the items read back do.
    for (int i = 1; i <= 1000; ++i) {
        char rec[16];
        std::snprintf(rec, sizeof rec, "rec%04d", i);
        file += std::string(rec) + "\r\n";
        all += (i == 1 ? "" : ",") + std::string(rec);
    }
    dir.write("bigclr1.dat", file);
    const Env failSecondRead =
        fault("bigclr1.dat", "read", "ENOMEDIUM", {{"FAULT_SKIP", "1"}, {"FAULT_COUNT", "1"}});
    // The first item step reports error 71 although the first read succeeded, so the bytes of that
    // read must survive until the retry returns rec0001. allitems then starts at rec0002, which is
    // all after its first comma, and one more item is past the end: error 62.
    EXPECT_EQ(
        runProbe(dir, failSecondRead, {"text:1:bigclr1.dat", "item:1", "item:1", "allitems:1", "item:1"}),
        (Lines{"ok", "error 71", "ok rec0001", "ok " + all.substr(all.find(',') + 1), "error 62"}));
    // Here the end-of-file test meets the failure instead; no item has been taken, so the full
    // list must follow.
    EXPECT_EQ(runProbe(dir, failSecondRead, {"text:1:bigclr1.dat", "eof:1", "eof:1", "allitems:1"}),
              (Lines{"ok", "error 71", "ok 0", "ok " + all}));
}

}  // namespace
