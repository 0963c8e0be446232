#pragma once
// What the process has cost so far, as the bench commands report it: CPU time of all
// its threads, its peak resident memory, the time since the kernel started it, and
// the heap allocations counted by a preloaded counter (tools/bench-window's).

#include <cstdint>
#include <optional>

namespace app {

// User and system CPU seconds of every thread of the process.
double ProcessCpuSeconds();
// The largest resident set so far, in MiB.
double PeakResidentMiB();
// Seconds since this process started, from the kernel's record of its start.
std::optional<double> SecondsSinceProcessStart();
// Every heap allocation of the process so far, all threads and libraries, when a
// counter was preloaded (bench/malloc_count.h); nothing otherwise.
std::optional<uint64_t> ProcessAllocations();

}  // namespace app
