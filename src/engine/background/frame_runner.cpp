// Background work without threads: the frame runs it, a slice at a time. Everything
// here happens on the one thread there is, so nothing is locked.

#include <algorithm>
#include <vector>

#include "engine/background/background.h"

namespace engine {
namespace {

class FrameRunner;

class FrameJob final : public BackgroundJob {
 public:
  FrameJob(FrameRunner& runner, std::function<void()> work)
      : runner_(runner), work_(std::move(work)) {}
  ~FrameJob() override { Finish(); }
  void Finish() override;

 private:
  FrameRunner& runner_;
  std::function<void()> work_;
  bool done_ = false;
};

class FrameWorker final : public BackgroundWorker {
 public:
  FrameWorker(FrameRunner& runner, std::function<NextStep()> step)
      : runner_(runner), step_(std::move(step)) {}
  ~FrameWorker() override { Stop(); }

  void Wake() override { woken_ = true; }
  void Settle() override {
    while (Due(BackgroundClock::now())) RunStep();
  }
  void Stop() override;

  bool Due(BackgroundClock::time_point now) const {
    if (stopped_ || running_) return false;
    return woken_ || next_.kind == NextStep::Kind::Now ||
           (next_.kind == NextStep::Kind::At && next_.at <= now);
  }
  void RunStep() {
    running_ = true;
    woken_ = false;
    next_ = step_();
    running_ = false;
  }

 private:
  FrameRunner& runner_;
  std::function<NextStep()> step_;
  NextStep next_ = NextStep::Now();
  bool woken_ = false;
  bool running_ = false;
  bool stopped_ = false;
};

class FrameRunner final : public BackgroundRunner {
 public:
  explicit FrameRunner(BackgroundClock::duration slice) : slice_(slice) {}

  bool Threaded() const override { return false; }
  std::unique_ptr<BackgroundJob> Start(std::function<void()> work) override {
    auto job = std::make_unique<FrameJob>(*this, std::move(work));
    jobs_.push_back(job.get());
    return job;
  }
  std::unique_ptr<BackgroundWorker> StartWorker(std::function<NextStep()> step) override {
    auto worker = std::make_unique<FrameWorker>(*this, std::move(step));
    workers_.push_back(worker.get());
    return worker;
  }

  void Pump() override {
    if (pumping_) return;
    pumping_ = true;
    const BackgroundClock::time_point end = BackgroundClock::now() + slice_;
    // Waiting tasks first, oldest first, then one step of each due worker in turn, for
    // as long as the slice lasts; at least one piece of work whenever any is due.
    bool worked = true;
    while (worked) {
      worked = false;
      for (size_t i = 0; i < jobs_.size(); ++i) {
        if (!jobs_[i]) continue;
        BackgroundJob* job = jobs_[i];
        job->Finish();  // also takes it off the list
        worked = true;
        if (BackgroundClock::now() >= end) break;
      }
      if (BackgroundClock::now() >= end) break;
      for (size_t i = 0; i < workers_.size(); ++i) {
        FrameWorker* worker = workers_[i];
        if (!worker || !worker->Due(BackgroundClock::now())) continue;
        worker->RunStep();
        worked = true;
        if (BackgroundClock::now() >= end) break;
      }
      if (BackgroundClock::now() >= end) break;
    }
    std::erase(jobs_, nullptr);
    std::erase(workers_, nullptr);
    pumping_ = false;
  }

  // While a pump walks the lists, an entry is only cleared; the pump drops it after.
  void Forget(FrameJob* job) { Forget(jobs_, job); }
  void Forget(FrameWorker* worker) { Forget(workers_, worker); }

 private:
  template <class T>
  void Forget(std::vector<T*>& list, T* item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end()) return;
    if (pumping_)
      *it = nullptr;
    else
      list.erase(it);
  }

  BackgroundClock::duration slice_;
  std::vector<FrameJob*> jobs_;
  std::vector<FrameWorker*> workers_;
  bool pumping_ = false;
};

void FrameJob::Finish() {
  if (done_) return;
  done_ = true;
  runner_.Forget(this);
  std::function<void()> work = std::move(work_);
  work();
}

void FrameWorker::Stop() {
  if (stopped_) return;
  stopped_ = true;
  runner_.Forget(this);
}

}  // namespace

std::unique_ptr<BackgroundRunner> MakeFrameRunner(BackgroundClock::duration slice) {
  return std::make_unique<FrameRunner>(slice);
}

}  // namespace engine
