#pragma once
// Heap allocations in the benchmark binary, so a benchmark can report how many a
// steady-state frame makes: every malloc and its kin (malloc_count.h), operator new's
// and those of every library and thread included.

#include <cstdint>

namespace bench {
uint64_t AllocationCount();
// Those made by the calling thread only (so a benchmark can leave out a writer thread's).
uint64_t ThreadAllocationCount();
}  // namespace bench
