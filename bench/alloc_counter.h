#pragma once
// Counts heap allocations in the benchmark binary, so a benchmark can report how
// many a steady-state frame makes.

#include <cstdint>

namespace bench {
uint64_t AllocationCount();
// Those made by the calling thread only (so a benchmark can leave out a writer thread's).
uint64_t ThreadAllocationCount();
}  // namespace bench
