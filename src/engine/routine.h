#pragma once
// Timed routines: C++20 coroutines owned by a component, resumed on the game-loop
// thread between frames. A routine runs at once up to its first wait, and ends with
// its owner (destroyed or deactivated).
//
//   Routine Blink(Renderer& r) {
//     while (true) { r.Hide(); co_await WaitForSeconds{0.5f}; r.Show(); co_await NextFrame(); }
//   }
//
// A wait is never over in the frame it began, as the game's timing assumes.
//
// A routine that awaits a child, or a child that ends, does not hand control straight
// to the next frame of the chain (symmetric transfer needs tail calls, which WebAssembly
// builds lack): it suspends and names the next one on its task, and the scheduler
// resumes that one in turn, in the same order and within the same step.

#include <cstddef>
#include <cstdint>
#include <utility>

#include "engine/coroutine.h"

namespace engine {

class RoutineTask;

// Anything a routine can wait for: scene loads, HTTP requests.
class AsyncRequest {
 public:
  virtual ~AsyncRequest() = default;
  virtual bool IsDone() const = 0;
};

struct RoutineWait {
  enum class Kind : uint8_t { NextFrame, ScaledTime, RealTime, Predicate };
  Kind kind = Kind::NextFrame;
  double until = 0.0;
  bool (*test)(const void*) = nullptr;
  const void* context = nullptr;
};

class [[nodiscard]] Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Handle self) noexcept;
    void await_resume() const noexcept {}
  };

  struct promise_type {
    RoutineTask* task = nullptr;
    std::coroutine_handle<> continuation;
    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() const noexcept { return {}; }
    FinalAwaiter final_suspend() const noexcept { return {}; }
    void return_void() const noexcept {}
    void unhandled_exception();
    // Routine frames come from a pool of freed frames of the same size: a routine
    // started again and again (a bubble, a blink) costs no allocation after its first.
    static void* operator new(std::size_t size);
    static void operator delete(void* frame, std::size_t size) noexcept;
  };

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      Reset();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  bool Valid() const { return static_cast<bool>(handle_); }
  Handle GetHandle() const { return handle_; }

  // `co_await Child()` runs the child at once and resumes when it has finished.
  struct ChildAwaiter;
  ChildAwaiter operator co_await() &&;

 private:
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

struct Routine::ChildAwaiter {
  Routine child;
  bool await_ready() const noexcept { return !child.handle_ || child.handle_.done(); }
  void await_suspend(Handle parent) noexcept;
  void await_resume() const noexcept {}
};

inline Routine::ChildAwaiter Routine::operator co_await() && {
  return ChildAwaiter{std::move(*this)};
}

namespace detail {
// Records what the routine now waits for, on the task that runs it.
void SetWait(Routine::Handle h, RoutineWait wait);
double ScaledNow(Routine::Handle h);
double RealNow(Routine::Handle h);
}  // namespace detail

// Waits a number of seconds of scaled game time.
struct WaitForSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const {
    detail::SetWait(h, {RoutineWait::Kind::ScaledTime, detail::ScaledNow(h) + seconds});
  }
  void await_resume() const noexcept {}
};

// Waits a number of seconds of real time; goes on while the time scale is 0.
struct WaitForSecondsRealtime {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const {
    detail::SetWait(h, {RoutineWait::Kind::RealTime, detail::RealNow(h) + seconds});
  }
  void await_resume() const noexcept {}
};

// Waits for the next frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const { detail::SetWait(h, {}); }
  void await_resume() const noexcept {}
};

// Waits until the predicate holds; it is tested once per frame, from the next frame on.
template <class Predicate>
struct WaitUntil {
  Predicate predicate;
  explicit WaitUntil(Predicate p) : predicate(std::move(p)) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const {
    RoutineWait wait{RoutineWait::Kind::Predicate};
    wait.test = [](const void* ctx) {
      return static_cast<bool>((*static_cast<const Predicate*>(ctx))());
    };
    wait.context = &predicate;
    detail::SetWait(h, wait);
  }
  void await_resume() const noexcept {}
};

// Waits until a request has finished.
struct WaitFor {
  const AsyncRequest& request;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const {
    RoutineWait wait{RoutineWait::Kind::Predicate};
    wait.test = [](const void* ctx) { return static_cast<const AsyncRequest*>(ctx)->IsDone(); };
    wait.context = &request;
    detail::SetWait(h, wait);
  }
  void await_resume() const noexcept {}
};

}  // namespace engine
