#pragma once
// Owns the running routines and resumes those whose wait is over, once per frame.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/routine.h"

namespace engine {

class Clock;
class Component;
class RoutineScheduler;

using RoutineId = uint64_t;

class RoutineTask {
 public:
  RoutineScheduler* scheduler = nullptr;
  const Component* owner = nullptr;
  RoutineId id = 0;
  Routine root;
  std::coroutine_handle<> current;  // innermost routine: the one a wait belongs to
  RoutineWait wait;
  int64_t waitFrame = 0;  // frame the wait began on
  bool running = false;
  bool handOver = false;  // `current` was named by the routine that suspended: resume it now
  bool finished = false;
  bool failed = false;
  bool cancelled = false;
};

class RoutineScheduler {
 public:
  explicit RoutineScheduler(const Clock& clock) : clock_(clock) {}
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  // Runs the routine now up to its first wait. Returns 0 if it finished at once.
  RoutineId Start(const Component* owner, Routine routine);
  void Stop(RoutineId id);
  void StopAll(const Component* owner);
  bool IsRunning(RoutineId id) const;

  // Resumes every routine whose wait is over.
  void Step();

  size_t Count() const;
  // Routines waiting on scaled or real time (headless runs use it to tell a board
  // at rest from one that is about to change).
  // `counts` picks the owners that matter; without it every routine counts.
  size_t TimedWaitCount(const std::function<bool(const Component*)>& counts = {}) const;
  const Clock& GetClock() const { return clock_; }

 private:
  bool Ready(const RoutineTask& task) const;
  void Resume(RoutineTask& task);
  void End(RoutineTask& task);
  void Compact();

  const Clock& clock_;
  std::vector<std::unique_ptr<RoutineTask>> tasks_;
  // Finished tasks kept for the next routines started: a routine costs no allocation.
  std::vector<std::unique_ptr<RoutineTask>> spare_;
  RoutineId nextId_ = 1;
  int busy_ = 0;  // compaction waits while any loop over tasks_ runs
  bool needsCompact_ = false;
};

}  // namespace engine
