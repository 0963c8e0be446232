#pragma once
// Counts heap allocations in the benchmark binary, so a benchmark can report how
// many a steady-state frame makes.

#include <cstdint>

namespace bench {
uint64_t AllocationCount();
}
