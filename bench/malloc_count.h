#pragma once
// Counts every heap allocation of the process: malloc and each of its kin (calloc,
// realloc, the aligned forms), so what libstdc++, SDL, the GL driver and its threads
// allocate counts as ours does. Built into the benchmark binary, and as a library
// that tools/bench-window preloads into the game and into the floor window.

#include <cstdint>

extern "C" {
// Allocations made so far by every thread.
uint64_t dockside_malloc_count(void);
// Those made by the calling thread.
uint64_t dockside_malloc_thread_count(void);
}
