// What the kernel says a process has cost: its CPU time so far.
#pragma once

#include <sys/types.h>

namespace bench {

// utime + stime of the whole process from /proc/<pid>/stat, in seconds (the
// kernel counts them in clock ticks, usually 10 ms).
double cpuSeconds(pid_t pid);

// The scheduler's run time of every thread the process has now, summed from
// /proc/<pid>/task/*/schedstat, in seconds (nanosecond resolution); negative when
// the kernel keeps no scheduler statistics.
double scheduledSeconds(pid_t pid);

}  // namespace bench
