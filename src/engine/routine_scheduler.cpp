/*
 * Runs chains of coroutines, one task per chain. Start resumes a routine at once, SetWait records
 * what it then waits for, and Step resumes those Ready lets through, to their next wait or their
 * end. A task's current handle names the innermost routine; the awaiters move it down to a child
 * and back to the parent. busy_ counts nested calls that may end tasks: the outermost one compacts
 * the list on leaving, so indexes and task references hold until then.
 */
#include "engine/routine_scheduler.h"

#include <exception>
#include <string>

#include "engine/clock.h"
#include "engine/log.h"

namespace engine {

void Routine::FinalAwaiter::await_suspend(Handle self) noexcept {
  promise_type& p = self.promise();
  // A routine that threw has already set failed, because unhandled_exception runs before the final
  // suspension. Its parent is then not resumed, and the whole chain ends.
  if (p.continuation && !(p.task && p.task->failed)) {
    if (p.task) {
      p.task->current = p.continuation;
      p.task->handOver = true;
    } else {
      p.continuation.resume();  // a chain no scheduler runs: nothing else would resume it
    }
    return;
  }
  if (p.task) p.task->finished = true;
}

void Routine::ChildAwaiter::await_suspend(Handle parent) noexcept {
  promise_type& child_p = child.handle_.promise();
  // The child shares its parent's task, so its waits and failures land there. Naming it as current
  // instead of resuming it here keeps a deep scheduled chain from nesting a resume call per level.
  child_p.task = parent.promise().task;
  child_p.continuation = parent;
  if (child_p.task) {
    child_p.task->current = child.handle_;
    child_p.task->handOver = true;
  } else {
    child.handle_.resume();
  }
}

void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Error(std::string("routine stopped by an exception: ") + e.what());
  } catch (...) {
    Log::Error("routine stopped by an unknown exception");
  }
  if (task) task->failed = true;
}

namespace detail {

void SetWait(Routine::Handle h, RoutineWait wait) {
  RoutineTask* task = h.promise().task;
  task->wait = wait;
  task->waitFrame = task->scheduler->GetClock().FrameCount();
}

double ScaledNow(Routine::Handle h) {
  return h.promise().task->scheduler->GetClock().Time();
}
double RealNow(Routine::Handle h) {
  return h.promise().task->scheduler->GetClock().UnscaledTime();
}

}  // namespace detail

RoutineScheduler::~RoutineScheduler() {
  for (auto& task : tasks_) task->root = Routine();
}

RoutineId RoutineScheduler::Start(const Component* owner, Routine routine) {
  if (!routine.Valid()) return 0;
  std::unique_ptr<RoutineTask> task;
  if (spare_.empty()) {
    task = std::make_unique<RoutineTask>();
  } else {
    task = std::move(spare_.back());
    spare_.pop_back();
    *task = RoutineTask{};
  }
  RoutineTask* t = task.get();
  t->scheduler = this;
  t->owner = owner;
  t->id = nextId_++;
  t->current = routine.GetHandle();
  // Must precede Resume: the first wait finds the scheduler through this pointer.
  routine.GetHandle().promise().task = t;
  t->root = std::move(routine);
  tasks_.push_back(std::move(task));
  ++busy_;
  Resume(*t);
  // Still valid if the routine has ended, since busy_ is above zero and the task cannot be
  // recycled yet.
  const RoutineId id = t->finished ? 0 : t->id;
  --busy_;
  if (busy_ == 0 && needsCompact_) Compact();
  return id;
}

void RoutineScheduler::Resume(RoutineTask& task) {
  task.running = true;
  // Each pass runs one routine of the chain to its next suspension; a hand-over to a
  // child, or back to the parent of a child that ended, is resumed here in turn.
  do {
    task.handOver = false;
    task.current.resume();
  } while (task.handOver);
  task.running = false;
  // A routine that stops itself is ended here, once it has suspended without a hand-over:
  // destroying a coroutine while it executes is undefined.
  if (task.finished || task.failed || task.cancelled) End(task);
}

void RoutineScheduler::End(RoutineTask& task) {
  // Set before the frames go, so that a destructor calling Stop or StopAll passes this task over
  // instead of ending it twice.
  task.finished = true;
  task.root = Routine();  // destroys the frame and any child frames it holds
  task.current = {};
  needsCompact_ = true;
}

void RoutineScheduler::Stop(RoutineId id) {
  ++busy_;
  for (size_t i = 0; i < tasks_.size(); ++i) {
    RoutineTask& task = *tasks_[i];
    if (task.id == id && !task.finished) {
      task.cancelled = true;
      if (!task.running) End(task);
      break;
    }
  }
  --busy_;
  if (busy_ == 0 && needsCompact_) Compact();
}

void RoutineScheduler::StopAll(const Component* owner) {
  // Index loop: ending a routine runs destructors that may start others.
  ++busy_;
  for (size_t i = 0; i < tasks_.size(); ++i) {
    RoutineTask& task = *tasks_[i];
    if (task.owner != owner || task.finished) continue;
    task.cancelled = true;
    if (!task.running) End(task);
  }
  --busy_;
  if (busy_ == 0 && needsCompact_) Compact();
}

bool RoutineScheduler::IsRunning(RoutineId id) const {
  for (const auto& task : tasks_)
    if (task->id == id) return !task->finished;
  return false;
}

bool RoutineScheduler::Ready(const RoutineTask& task) const {
  // A wait begun on frame 10 is first looked at on frame 11, even if its time has passed or its
  // predicate already holds.
  if (clock_.FrameCount() <= task.waitFrame) return false;
  switch (task.wait.kind) {
    case RoutineWait::Kind::NextFrame:
      return true;
    case RoutineWait::Kind::ScaledTime:
      return clock_.Time() >= task.wait.until;
    case RoutineWait::Kind::RealTime:
      return clock_.UnscaledTime() >= task.wait.until;
    case RoutineWait::Kind::Predicate:
      return task.wait.test(task.wait.context);
  }
  return false;
}

void RoutineScheduler::Step() {
  ++busy_;
  // Routines started during the step are first looked at next frame.
  const size_t count = tasks_.size();
  for (size_t i = 0; i < count; ++i) {
    RoutineTask& task = *tasks_[i];
    if (task.finished || task.running) continue;
    if (Ready(task)) Resume(task);
  }
  --busy_;
  if (busy_ == 0 && needsCompact_) Compact();
}

void RoutineScheduler::Compact() {
  constexpr size_t kKeep = 64;
  size_t kept = 0;
  for (auto& task : tasks_) {
    if (!task->finished) {
      // Live tasks slide down in order: A, ended B, C becomes A, C, with B put in spare_. An ended
      // task that finds spare_ full is freed when its slot is overwritten or cut off.
      tasks_[kept++] = std::move(task);
    } else if (spare_.size() < kKeep) {
      spare_.push_back(std::move(task));
    }
  }
  tasks_.resize(kept);
  needsCompact_ = false;
}

size_t RoutineScheduler::Count() const {
  size_t n = 0;
  for (const auto& task : tasks_) n += task->finished ? 0 : 1;
  return n;
}

}  // namespace engine

namespace engine {

// A cancelled task that is still executing is left out too, though Count includes it until it
// ends.
size_t RoutineScheduler::TimedWaitCount(const std::function<bool(const Component*)>& counts) const {
  size_t count = 0;
  for (const auto& task : tasks_)
    if (!task->finished && !task->cancelled && (!counts || counts(task->owner)) &&
        (task->wait.kind == RoutineWait::Kind::ScaledTime ||
         task->wait.kind == RoutineWait::Kind::RealTime))
      ++count;
  return count;
}

}  // namespace engine
