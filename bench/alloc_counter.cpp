/*
 * Forwards the process-wide and calling-thread totals kept by the malloc hooks.
 */
#include "alloc_counter.h"

#include "malloc_count.h"

namespace bench {
uint64_t AllocationCount() {
  return dockside_malloc_count();
}
uint64_t ThreadAllocationCount() {
  return dockside_malloc_thread_count();
}
}  // namespace bench
