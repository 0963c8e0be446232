#include "platform/memory_trim.h"

namespace platform {

// The page's heap only grows: there is nothing to give back.
void ReturnFreedMemory() {}

}  // namespace platform
