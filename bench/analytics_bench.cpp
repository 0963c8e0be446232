// Cost of recording one analytics event on the game thread: the stamp and the queue
// hand-over only, the writer thread doing the disk (events.jsonl, the outbox) behind
// it. The game thread's allocations are counted beyond the ones that building the
// event's own text makes; the target is none. Events go in bursts of 64 with the
// writer caught up between them (untimed), as a game raises a few at a time.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>

#include "alloc_counter.h"
#include "engine/log.h"
#include "sdk/analytics/analytics_sdk.h"

namespace {

constexpr int kBurst = 64;

class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "dockside-bench-XXXXXX").string();
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

sdk::EventFields Fields(int64_t level) {
  sdk::EventFields fields;
  fields.reserve(2);
  fields.push_back({"current_level", level});
  fields.push_back({"level_duration", int64_t{83}});
  return fields;
}

// `deliver`: the product-analytics event also goes to the outbox (addressed to a
// loopback port that answers nothing, retried once a minute at most).
void RecordEvents(benchmark::State& state, bool deliver) {
  ScratchFolder folder;
  // The bounded outbox fills up and says so at every burst; that is not what is timed.
  engine::Log::SetStderrEnabled(false);
  sdk::AnalyticsOptions options;
  options.dataDir = folder.Path();
  options.upload.retryMinSeconds = options.upload.retryMaxSeconds = 60;
  sdk::AnalyticsSdk sdk(options, [] { return 1.0; });
  sdk.Product().SetServerUrl(deliver ? "http://127.0.0.1:9/2/httpapi" : "");
  sdk.Product().Init("bench-key");
  // Warm-up: the queues grow to their working size once.
  for (int i = 0; i < 4 * kBurst; ++i) sdk.Product().LogEvent("level started", Fields(i));
  sdk.Recorder().Flush();

  uint64_t textAllocations = 0, allAllocations = 0;
  int64_t events = 0;
  for (auto _ : state) {
    uint64_t before = bench::ThreadAllocationCount();
    std::string name = "level started";
    sdk::EventFields fields = Fields(events);
    textAllocations += bench::ThreadAllocationCount() - before;
    before = bench::ThreadAllocationCount();
    sdk.Product().LogEvent(std::move(name), std::move(fields));
    allAllocations += bench::ThreadAllocationCount() - before;
    if (++events % kBurst == 0) {
      state.PauseTiming();
      sdk.Recorder().Flush();
      state.ResumeTiming();
    }
  }
  state.counters["event_text_allocations"] =
      events ? static_cast<double>(textAllocations) / static_cast<double>(events) : 0.0;
  state.counters["allocations_beyond_event_text"] =
      events ? static_cast<double>(allAllocations) / static_cast<double>(events) : 0.0;
  sdk.Recorder().Flush();
  engine::Log::SetStderrEnabled(true);
}

void BM_AnalyticsRecordEvent(benchmark::State& state) {
  RecordEvents(state, false);
}
BENCHMARK(BM_AnalyticsRecordEvent)->Unit(benchmark::kNanosecond);

void BM_AnalyticsRecordDeliveredEvent(benchmark::State& state) {
  RecordEvents(state, true);
}
BENCHMARK(BM_AnalyticsRecordDeliveredEvent)->Unit(benchmark::kNanosecond);

}  // namespace
