#pragma once
// Work done beside the game's frames, the one place that decides how: on the desktop on
// threads of its own, where a target has no threads (the browser) in small steps from
// the frame. The build chooses (DOCKSIDE_THREADS); game code never starts a thread.
//
// Two shapes of work:
// - A task: one piece of work whose answer is taken later. With threads it starts at
//   once on a thread; without, it runs when its answer is taken, or from the frame.
//
//     engine::Task<FontLoad> font = engine::RunBeside([file] { return LoadFont(file); });
//     ...
//     FontLoad loaded = font.Get();  // waits for it, or does it now
//
// - A worker: a step that does a bounded amount of work and says when it wants to run
//   again (at once, at a time, or when woken). With threads it has a thread of its own
//   that runs the step over and over; without, the frame runs the steps that are due.
//
// Steps and tasks that must never wait long on the frame keep each step short; with
// threads a step may block (for I/O), without threads it must not.

#include <chrono>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace engine {

using BackgroundClock = std::chrono::steady_clock;

// What a worker's step asks for next.
struct NextStep {
  enum class Kind { Now, At, WhenWoken };
  Kind kind = Kind::WhenWoken;
  BackgroundClock::time_point at{};

  static NextStep Now() { return {Kind::Now, {}}; }
  static NextStep At(BackgroundClock::time_point when) { return {Kind::At, when}; }
  static NextStep WhenWoken() { return {Kind::WhenWoken, {}}; }
};

// One piece of work under way (or waiting to be done).
class BackgroundJob {
 public:
  virtual ~BackgroundJob() = default;
  // Returns once the work has run: waits for its thread, or runs it here.
  virtual void Finish() = 0;
};

// A step run again and again, until the worker is stopped.
class BackgroundWorker {
 public:
  virtual ~BackgroundWorker() = default;
  // Any thread: the step runs again soon, whatever the last one asked for.
  virtual void Wake() = 0;
  // Returns once the step has nothing more to do for now (its last answer was not Now,
  // and no wake came after that step began): waits for the worker's thread, or runs the
  // steps here. A step that never settles makes this return after it is stopped.
  virtual void Settle() = 0;
  // No step runs after this returns; a step under way is waited for. Destruction stops.
  virtual void Stop() = 0;
};

class BackgroundRunner {
 public:
  virtual ~BackgroundRunner() = default;
  // Whether the work runs on threads beside the caller.
  virtual bool Threaded() const = 0;
  virtual std::unique_ptr<BackgroundJob> Start(std::function<void()> work) = 0;
  virtual std::unique_ptr<BackgroundWorker> StartWorker(std::function<NextStep()> step) = 0;
  // Called once a frame: without threads, runs what is due (waiting tasks, due steps)
  // for about one slice of time; with threads, nothing.
  virtual void Pump() = 0;
};

// The build's runner (threads, or steps from the frame), or the one a UseBackground in
// scope has put in its place.
BackgroundRunner& Background();

// A runner that never starts a thread: tasks run when taken or from Pump, steps from
// Pump until about `slice` has passed. The web's runner; also usable on the desktop.
std::unique_ptr<BackgroundRunner> MakeFrameRunner(
    BackgroundClock::duration slice = std::chrono::milliseconds(4));

// Puts `runner` in the build's place while it lives (tests run the web's form with it).
// Work started before keeps the runner it started on.
class UseBackground {
 public:
  explicit UseBackground(BackgroundRunner& runner);
  ~UseBackground();
  UseBackground(const UseBackground&) = delete;
  UseBackground& operator=(const UseBackground&) = delete;

 private:
  BackgroundRunner* previous_;
};

// The answer of one piece of work. Get() takes it once; an exception the work threw is
// thrown again from Get(). A task dropped without Get() still finishes first.
template <class T>
class Task {
 public:
  Task() = default;
  Task(Task&&) noexcept = default;
  Task& operator=(Task&& other) noexcept {
    if (this != &other) {
      Drop();
      job_ = std::move(other.job_);
      state_ = std::move(other.state_);
    }
    return *this;
  }
  ~Task() { Drop(); }

  bool Valid() const { return job_ != nullptr; }
  T Get() {
    job_->Finish();
    job_.reset();
    std::shared_ptr<State> state = std::move(state_);
    if (state->error) std::rethrow_exception(state->error);
    return std::move(*state->value);
  }

 private:
  template <class F>
  friend auto RunBeside(F work) -> Task<std::invoke_result_t<F&>>;
  struct State {
    std::optional<T> value;
    std::exception_ptr error;
  };
  void Drop() {
    if (job_) job_->Finish();
    job_.reset();
  }

  std::unique_ptr<BackgroundJob> job_;
  std::shared_ptr<State> state_;
};

// Starts `work` beside the caller on the current runner. `work` must be copyable.
template <class F>
auto RunBeside(F work) -> Task<std::invoke_result_t<F&>> {
  using T = std::invoke_result_t<F&>;
  Task<T> task;
  task.state_ = std::make_shared<typename Task<T>::State>();
  task.job_ = Background().Start([state = task.state_, work = std::move(work)]() mutable {
    try {
      state->value.emplace(work());
    } catch (...) {
      state->error = std::current_exception();
    }
  });
  return task;
}

}  // namespace engine
