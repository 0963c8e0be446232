// The pool of routine frames. Frames are kept by size in steps of 64 bytes up to a
// few kilobytes (a routine's locals, usually well under one); larger ones go to the
// heap each time. The game loop's thread starts and ends routines, and so does each
// world in a test or a headless run on its own thread: each thread keeps its own pool.

#include <new>
#include <vector>

#include "engine/routine.h"

namespace engine {

namespace {
constexpr std::size_t kStep = 64;
constexpr std::size_t kClasses = 64;  // frames up to 4 KiB are pooled
constexpr std::size_t kKeepPerClass = 256;

// Whether this thread's pool still stands: frames freed while the thread's objects
// are being destroyed go straight back to the heap.
thread_local bool poolGone = false;

struct FramePool {
  std::vector<void*> free[kClasses];
  ~FramePool() {
    poolGone = true;
    for (auto& list : free)
      for (void* frame : list) ::operator delete(frame);
  }
};

FramePool* Pool() {
  if (poolGone) return nullptr;
  thread_local FramePool pool;
  return &pool;
}

std::size_t ClassOf(std::size_t size) {
  return (size + kStep - 1) / kStep - 1;
}
}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
  const std::size_t c = ClassOf(size);
  FramePool* pool = c < kClasses ? Pool() : nullptr;
  if (!pool) return ::operator new(c < kClasses ? (c + 1) * kStep : size);
  std::vector<void*>& list = pool->free[c];
  if (list.empty()) return ::operator new((c + 1) * kStep);
  void* frame = list.back();
  list.pop_back();
  return frame;
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
  const std::size_t c = ClassOf(size);
  FramePool* pool = c < kClasses ? Pool() : nullptr;
  if (!pool) return ::operator delete(frame);
  std::vector<void*>& list = pool->free[c];
  if (list.size() >= kKeepPerClass) return ::operator delete(frame);
  try {
    list.push_back(frame);
  } catch (...) {
    ::operator delete(frame);
  }
}

}  // namespace engine
