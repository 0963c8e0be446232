/*
 * Stands in front of the C library's pthread_create, counting thread starts before passing each
 * call on with its arguments unchanged.
 */
#include "support/thread_starts.h"

#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#include <mutex>
#include <thread>

namespace {

using Routine = void* (*)(void*);
using Create = int (*)(pthread_t*, const pthread_attr_t*, Routine, void*);

std::atomic<uint64_t> allStarts{0}, standardStarts{0};
std::atomic<Routine> standardRoutine{nullptr};
std::atomic<bool> findingStandardRoutine{false};

// RTLD_NEXT searches the objects loaded after this one; a default lookup could find the wrapper
// below, which would then call itself without end.
Create RealCreate() {
  static const Create real = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
  return real;
}

}  // namespace

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, Routine routine,
                              void* argument) {
  if (findingStandardRoutine.load()) {
    standardRoutine = routine;
  } else {
    ++allStarts;
    // Until the first CountThreadStarts call the stored routine is null, so three earlier
    // std::thread starts give all 3, standard 0.
    if (routine == standardRoutine.load()) ++standardStarts;
  }
  return RealCreate()(thread, attributes, routine, argument);
}

namespace test {

ThreadStarts CountThreadStarts() {
  // Every std::thread starts through the same routine of the standard library: one
  // thread of our own shows which it is.
  static std::once_flag once;
  std::call_once(once, [] {
    findingStandardRoutine = true;
    std::thread([] {}).join();
    findingStandardRoutine = false;
  });
  return {allStarts.load(), standardStarts.load()};
}

}  // namespace test
