// The desktop's background work: each task and each worker on a thread of its own.

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <system_error>
#include <thread>

#include "engine/background/build_runner.h"

namespace engine {
namespace {

class ThreadJob final : public BackgroundJob {
 public:
  // The thread works on this object, so the destructor has to join it before the members go. The
  // work must not let an exception out: on the thread that would end the program.
  explicit ThreadJob(std::function<void()> work) : work_(std::move(work)) {
    try {
      thread_ = std::thread([this] { work_(); });
    } catch (const std::system_error&) {
      // No thread to spare: the work is done when its answer is taken.
    }
  }
  ~ThreadJob() override { Finish(); }

  void Finish() override {
    // A joined thread is no longer joinable, so done_ is what keeps a second Finish, such as the
    // destructor's, from running the work again.
    if (thread_.joinable())
      thread_.join();
    else if (!done_)
      work_();
    done_ = true;
  }

 private:
  std::function<void()> work_;
  bool done_ = false;
  std::thread thread_;
};

class ThreadWorker final : public BackgroundWorker {
 public:
  explicit ThreadWorker(std::function<NextStep()> step) : step_(std::move(step)) {
    thread_ = std::thread([this] { Run(); });
  }
  ~ThreadWorker() override { Stop(); }

  void Wake() override {
    {
      std::lock_guard lock(mutex_);
      ++woken_;
      // Cleared here and not left to the worker's thread, so a Settle right after this Wake waits
      // for the step it asked for.
      idle_ = false;
    }
    wake_.notify_all();
  }

  void Settle() override {
    std::unique_lock lock(mutex_);
    settled_.wait(lock, [&] { return idle_ || ended_; });
  }

  void Stop() override {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    // A step may stop its own worker: a thread cannot join itself, so the loop ends once that step
    // returns.
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
  }

 private:
  void Run() {
    std::unique_lock lock(mutex_);
    NextStep next = NextStep::Now();
    uint64_t seen = woken_;  // the wakes the last step has answered
    while (!stop_) {
      // A wake during the last step leaves woken_ ahead of seen, so the wait is skipped. With seen
      // at 3, two wakes make woken_ 5, and one more step answers both.
      if (next.kind != NextStep::Kind::Now && woken_ == seen) {
        idle_ = true;
        settled_.notify_all();
        auto ready = [&] { return stop_ || woken_ != seen; };
        if (next.kind == NextStep::Kind::WhenWoken)
          wake_.wait(lock, ready);
        else
          wake_.wait_until(lock, next.at, ready);
        if (stop_) break;
      }
      idle_ = false;
      // Taken before the lock is released, so a wake that arrives while the step runs still counts
      // as unanswered.
      seen = woken_;
      // The step runs unlocked, so Wake and Stop can get the mutex while it works.
      lock.unlock();
      next = step_();
      lock.lock();
    }
    // Lets a waiting Settle return even if the last step asked for Now.
    ended_ = true;
    settled_.notify_all();
  }

  std::function<NextStep()> step_;
  std::mutex mutex_;
  std::condition_variable wake_, settled_;
  uint64_t woken_ = 0;
  bool idle_ = false;  // waiting, with every wake answered
  bool stop_ = false;
  bool ended_ = false;
  std::thread thread_;
};

class ThreadRunner final : public BackgroundRunner {
 public:
  bool Threaded() const override { return true; }
  std::unique_ptr<BackgroundJob> Start(std::function<void()> work) override {
    return std::make_unique<ThreadJob>(std::move(work));
  }
  std::unique_ptr<BackgroundWorker> StartWorker(std::function<NextStep()> step) override {
    return std::make_unique<ThreadWorker>(std::move(step));
  }
  void Pump() override {}
};

}  // namespace

std::unique_ptr<BackgroundRunner> MakeBuildRunner() {
  return std::make_unique<ThreadRunner>();
}

}  // namespace engine
