#include "malloc_count.h"

#include <malloc.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

// glibc's own allocator under its exported internal names: these never come back
// through the definitions below, so counting cannot recurse.
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* p, size_t size);
void __libc_free(void* p);
void* __libc_memalign(size_t alignment, size_t size);
void* __libc_valloc(size_t size);
void* __libc_pvalloc(size_t size);
}

namespace {
std::atomic<uint64_t> g_count{0};
// Initial-exec: a preloaded library's thread-locals sit in the static block, so
// reaching one never calls malloc.
__thread uint64_t t_count __attribute__((tls_model("initial-exec"))) = 0;

inline void Count() {
  g_count.fetch_add(1, std::memory_order_relaxed);
  ++t_count;
}
}  // namespace

extern "C" {

uint64_t dockside_malloc_count(void) {
  return g_count.load(std::memory_order_relaxed);
}

uint64_t dockside_malloc_thread_count(void) {
  return t_count;
}

void* malloc(size_t size) noexcept {
  Count();
  return __libc_malloc(size);
}

void* calloc(size_t count, size_t size) noexcept {
  Count();
  return __libc_calloc(count, size);
}

void* realloc(void* p, size_t size) noexcept {
  // A realloc to nothing frees; any other asks the allocator for room.
  if (size != 0 || p == nullptr) Count();
  return __libc_realloc(p, size);
}

void* reallocarray(void* p, size_t count, size_t size) noexcept {
  size_t total = 0;
  if (__builtin_mul_overflow(count, size, &total)) {
    errno = ENOMEM;
    return nullptr;
  }
  return realloc(p, total);
}

void free(void* p) noexcept {
  __libc_free(p);
}

void* memalign(size_t alignment, size_t size) noexcept {
  Count();
  return __libc_memalign(alignment, size);
}

void* aligned_alloc(size_t alignment, size_t size) noexcept {
  Count();
  return __libc_memalign(alignment, size);
}

int posix_memalign(void** out, size_t alignment, size_t size) noexcept {
  if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0) return EINVAL;
  Count();
  void* p = __libc_memalign(alignment, size);
  if (p == nullptr && size != 0) return ENOMEM;
  *out = p;
  return 0;
}

void* valloc(size_t size) noexcept {
  Count();
  return __libc_valloc(size);
}

void* pvalloc(size_t size) noexcept {
  Count();
  return __libc_pvalloc(size);
}

}  // extern "C"
