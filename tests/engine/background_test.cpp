#include "engine/background/background.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>

#include "engine/world.h"

namespace engine {
namespace {

using namespace std::chrono_literals;

// The threads the process has now, as the kernel counts them.
int ProcessThreads() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("Threads:", 0) == 0) return std::stoi(line.substr(8));
  return -1;
}

// The same uses, on the build's runner and on the frame's.
class BackgroundForms : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    if (!GetParam()) use_.emplace(*frames_);
  }
  bool Frames() const { return !GetParam(); }
  // Whether the work runs beside the test: the build's runner has threads, except in a
  // build without them (DOCKSIDE_THREADS=OFF).
  bool Beside() const { return Background().Threaded(); }

  std::unique_ptr<BackgroundRunner> frames_ = MakeFrameRunner(1ms);
  std::optional<UseBackground> use_;
};

TEST_P(BackgroundForms, TasksAnswerAndRethrowOnTheirRunnersThread) {
  const std::thread::id caller = std::this_thread::get_id();
  const int before = ProcessThreads();
  std::atomic<int> threadsSeen{0};
  Task<std::string> text = RunBeside([&] {
    threadsSeen = ProcessThreads();
    return std::string(std::this_thread::get_id() == caller ? "here" : "beside");
  });
  Task<int> failing = RunBeside([]() -> int { throw std::runtime_error("no font"); });
  EXPECT_EQ(text.Get(), Beside() ? "beside" : "here");
  EXPECT_THROW(failing.Get(), std::runtime_error);
  if (!Beside()) {
    EXPECT_EQ(threadsSeen.load(), before);
  }
  if (Frames()) {
    EXPECT_FALSE(Beside());
  }

  // A task nobody takes still runs: from the frame, or at once when dropped.
  bool ran = false;
  {
    Task<int> dropped = RunBeside([&] { return ran = true, 1; });
    if (!Beside()) {
      EXPECT_FALSE(ran);
      World world;
      world.Frame(1.0 / 60);
      EXPECT_TRUE(ran);
    }
  }
  EXPECT_TRUE(ran);
}

TEST_P(BackgroundForms, WorkersStepWhenWokenOrDueAndSettle) {
  const std::thread::id caller = std::this_thread::get_id();
  // A queue drained two items a step; the step waits to be woken once it is empty.
  std::atomic<int> queued{5}, steps{0}, offThread{0};
  std::unique_ptr<BackgroundWorker> worker = Background().StartWorker([&] {
    ++steps;
    if (std::this_thread::get_id() != caller) ++offThread;
    queued = std::max(0, queued - 2);
    return queued > 0 ? NextStep::Now() : NextStep::WhenWoken();
  });
  worker->Settle();
  EXPECT_EQ(queued, 0);
  EXPECT_EQ(steps, 3);
  queued = 1;
  worker->Wake();
  worker->Settle();
  EXPECT_EQ(queued, 0);
  EXPECT_EQ(steps, 4);
  EXPECT_EQ(offThread, Beside() ? 4 : 0);

  // A step due later runs once its time has come (from the frame, without threads).
  const BackgroundClock::time_point due = BackgroundClock::now() + 20ms;
  std::atomic<int> timed{0};
  std::unique_ptr<BackgroundWorker> later = Background().StartWorker(
      [&] { return ++timed == 1 ? NextStep::At(due) : NextStep::WhenWoken(); });
  World world;
  for (int frame = 0; frame < 400 && timed < 2; ++frame) {
    world.Frame(1.0 / 60);
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_EQ(timed, 2);
  EXPECT_GE(BackgroundClock::now(), due);
  later->Stop();
  later->Wake();
  world.Frame(1.0 / 60);
  EXPECT_EQ(timed, 2) << "no step after Stop";
}

INSTANTIATE_TEST_SUITE_P(Runners, BackgroundForms, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Build" : "Frames"; });

TEST(FrameRunner, APumpKeepsToItsSliceAndFillsIt) {
  std::unique_ptr<BackgroundRunner> frames = MakeFrameRunner(5ms);
  UseBackground use(*frames);
  World world;
  // Endless work in steps of at least 1 ms: a frame does about a slice of it, no more.
  int slow = 0;
  std::unique_ptr<BackgroundWorker> slowWorker = Background().StartWorker([&] {
    ++slow;
    std::this_thread::sleep_for(1ms);
    return NextStep::Now();
  });
  const BackgroundClock::time_point start = BackgroundClock::now();
  world.Frame(1.0 / 60);
  EXPECT_GE(BackgroundClock::now() - start, 5ms);
  EXPECT_GE(slow, 1);
  EXPECT_LE(slow, 6);
  slowWorker->Stop();
  // Endless small steps: many of them in one frame, not one a frame.
  int quick = 0;
  std::unique_ptr<BackgroundWorker> quickWorker = Background().StartWorker([&] {
    ++quick;
    return NextStep::Now();
  });
  world.Frame(1.0 / 60);
  EXPECT_GT(quick, 10);
}

}  // namespace
}  // namespace engine
