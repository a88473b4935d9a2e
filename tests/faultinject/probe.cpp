// A small program the fault-injection tests run under LD_PRELOAD. Each argument is
// one step, carried out in order in the current directory, and each step prints one
// line saying what happened: "ok ..." or the errno name (system calls) or
// "error <number>" (numbered files).
//
//   sys-open:PATH  sys-openw:PATH  sys-read  sys-pread  sys-write:TEXT
//   sys-pwrite:TEXT  sys-close  sys-access:PATH  sys-stat:PATH  sys-exec:PATH:STEPS...
//   env  fds     (fds: how many descriptors the probe has open)
//   wait:HOW:MS  (waits MS milliseconds by poll, ppoll, select, nanosleep,
//                clock_nanosleep (to a deadline on the monotonic clock) or usleep,
//                and prints "ok M R": the milliseconds that passed on the monotonic
//                clock and on the time of day)
//   rec:N:NAME:LEN  get:N:R  put:N:R:TEXT  text:N:NAME  item:N  eof:N  close:N
//   allitems:N     (every remaining item, joined by commas)
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/select.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "console/errors.h"
#include "console/files.h"

namespace {

std::vector<std::string> split(const std::string& step, std::size_t maxParts) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (parts.size() + 1 < maxParts) {
        const std::size_t colon = step.find(':', start);
        if (colon == std::string::npos) break;
        parts.push_back(step.substr(start, colon - start));
        start = colon + 1;
    }
    parts.push_back(step.substr(start));
    return parts;
}

std::string errnoName(int err) {
    const char* name = strerrorname_np(err);
    return name ? name : std::to_string(err);
}

std::string hex(const std::string& bytes) {
    std::string out;
    char buf[4];
    for (unsigned char c : bytes) {
        std::snprintf(buf, sizeof buf, "%02x", c);
        out += buf;
    }
    return out;
}

// The descriptors open in this process, not counting the one that lists them.
int openDescriptors() {
    DIR* dir = ::opendir("/proc/self/fd");
    if (!dir) return -1;
    int n = 0;
    while (const dirent* e = ::readdir(dir))
        if (e->d_name[0] != '.') ++n;
    ::closedir(dir);
    return n - 1;
}

std::string sysResult(long r) {
    return r < 0 ? errnoName(errno) : "ok " + std::to_string(r);
}

long long millis(clockid_t clock) {
    timespec ts{};
    ::clock_gettime(clock, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1'000'000;
}

std::string wait(const std::string& how, int ms) {
    const long long monotonic = millis(CLOCK_MONOTONIC), realtime = millis(CLOCK_REALTIME);
    const timespec span{ms / 1000, (ms % 1000) * 1'000'000L};
    if (how == "poll") {
        ::poll(nullptr, 0, ms);
    } else if (how == "ppoll") {
        ::ppoll(nullptr, 0, &span, nullptr);
    } else if (how == "select") {
        timeval tv{ms / 1000, (ms % 1000) * 1000L};
        ::select(0, nullptr, nullptr, nullptr, &tv);
    } else if (how == "nanosleep") {
        ::nanosleep(&span, nullptr);
    } else if (how == "clock_nanosleep") {
        timespec until{};
        ::clock_gettime(CLOCK_MONOTONIC, &until);
        until.tv_sec += span.tv_sec + (until.tv_nsec + span.tv_nsec) / 1'000'000'000L;
        until.tv_nsec = (until.tv_nsec + span.tv_nsec) % 1'000'000'000L;
        ::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr);
    } else if (how == "usleep") {
        ::usleep(static_cast<useconds_t>(ms) * 1000);
    } else {
        return "unknown wait";
    }
    return "ok " + std::to_string(millis(CLOCK_MONOTONIC) - monotonic) + " " +
           std::to_string(millis(CLOCK_REALTIME) - realtime);
}

struct Probe {
    con::Files files;
    int fd = -1;

    std::string run(const std::string& step, const char* self) {
        const std::vector<std::string> p = split(step, 4);
        const std::string& op = p[0];
        const auto arg = [&](std::size_t i) { return i < p.size() ? p[i] : std::string(); };
        char buf[64];
        if (op == "sys-open" || op == "sys-openw") {
            const int flags = op == "sys-open" ? O_RDONLY : O_RDWR | O_CREAT;
            const int r = ::open(arg(1).c_str(), flags, 0644);
            if (r >= 0) fd = r;
            return r < 0 ? errnoName(errno) : "ok";
        }
        if (op == "sys-read") return sysResult(::read(fd, buf, sizeof buf));
        if (op == "sys-pread") return sysResult(::pread(fd, buf, sizeof buf, 0));
        if (op == "sys-write") return sysResult(::write(fd, arg(1).data(), arg(1).size()));
        if (op == "sys-pwrite") return sysResult(::pwrite(fd, arg(1).data(), arg(1).size(), 0));
        if (op == "sys-close") return sysResult(::close(fd));
        if (op == "sys-access") return sysResult(::access(arg(1).c_str(), F_OK));
        if (op == "sys-stat") {
            struct stat st {};
            return sysResult(::stat(arg(1).c_str(), &st));
        }
        if (op == "sys-exec") return exec(step, self);
        if (op == "wait") return wait(arg(1), std::atoi(arg(2).c_str()));
        if (op == "fds") return "ok " + std::to_string(openDescriptors());
        if (op == "env") {
            return std::string("LD_PRELOAD ") + (std::getenv("LD_PRELOAD") ? "set" : "unset") +
                   " FAULT_PATH " + (std::getenv("FAULT_PATH") ? "set" : "unset");
        }
        try {
            return "ok" + filesStep(split(step, op == "put" || op == "rec" ? 4 : 3));
        } catch (const con::ConsoleError& e) {
            return "error " + std::to_string(e.number());
        }
    }

    // Starts the program PATH (normally this probe, under a name the fault matches)
    // with the steps after it.
    std::string exec(const std::string& step, const char* self) {
        const std::vector<std::string> p = split(step, 3);
        std::vector<std::string> steps;
        for (std::size_t start = 0; p.size() > 2 && start <= p[2].size();) {
            const std::size_t semi = p[2].find(';', start);
            steps.push_back(p[2].substr(start, semi == std::string::npos ? std::string::npos : semi - start));
            if (semi == std::string::npos) break;
            start = semi + 1;
        }
        std::vector<char*> argv{const_cast<char*>(self)};
        for (std::string& s : steps) argv.push_back(s.data());
        argv.push_back(nullptr);
        std::fflush(stdout);
        ::execv(p[1].c_str(), argv.data());
        return errnoName(errno);
    }

    std::string filesStep(const std::vector<std::string>& p) {
        const std::string& op = p[0];
        const int n = std::atoi(p.at(1).c_str());
        if (op == "rec") {
            files.openRecordFile(n, p.at(2), std::atoi(p.at(3).c_str()));
            return "";
        }
        if (op == "get") return " " + hex(files.readRecord(n, std::atol(p.at(2).c_str())));
        if (op == "put") {
            files.writeRecord(n, std::atol(p.at(2).c_str()), p.at(3));
            return "";
        }
        if (op == "text") {
            files.openTextFile(n, p.at(2));
            return "";
        }
        if (op == "item") return " " + files.readItem(n);
        if (op == "eof") return files.atEndOfFile(n) ? " 1" : " 0";
        if (op == "close") {
            files.closeFile(n);
            return "";
        }
        if (op == "allitems") {
            std::string all;
            for (bool first = true; !files.atEndOfFile(n); first = false)
                all += (first ? "" : ",") + files.readItem(n);
            return " " + all;
        }
        return " unknown step";
    }
};

}  // namespace

int main(int argc, char** argv) {
    Probe probe;
    for (int i = 1; i < argc; ++i) {
        const std::string line = probe.run(argv[i], argv[0]);
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    }
    return 0;
}
