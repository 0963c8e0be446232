#pragma once
// Gives the heap's freed blocks back to the system where its allocator can (glibc's
// malloc_trim); where it cannot (the page's fixed heap), does nothing.

namespace platform {

void ReturnFreedMemory();

}  // namespace platform
