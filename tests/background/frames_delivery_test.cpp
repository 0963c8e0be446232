// The uploader in both forms: through an outage to a real ingest server on loopback,
// the events arrive once each and in order; in the frames no thread is started.

#include <gtest/gtest.h>

#include <thread>

#include "engine/background/background.h"
#include "engine/log.h"
#include "engine/world.h"
#include "ingest_server.h"
#include "scratch_dir.h"
#include "sdk/analytics/analytics_sdk.h"
#include "support/thread_starts.h"

namespace {

using test::IngestServer;

class Delivery : public ::testing::TestWithParam<bool> {
 protected:
  bool Frames() const { return GetParam(); }
  // Frames run (and give the background work its slice) until `done` holds.
  bool FramesUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      world_.Frame(1.0 / 60);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  engine::World world_;
};

TEST_P(Delivery, EventsThroughAnOutageArriveOnceInOrderOnEitherForm) {
  engine::LogCapture log;
  test::ScratchDir dir;
  IngestServer server;
  server.SetMode(IngestServer::Mode::Fail500);
  // The server's own threads are all there once it has answered.
  httplib::Client("127.0.0.1", server.Port()).Post("/2/httpapi", "{}", "application/json");
  std::unique_ptr<engine::BackgroundRunner> frames = engine::MakeFrameRunner();
  std::optional<engine::UseBackground> use;
  if (Frames()) use.emplace(*frames);
  const test::ThreadStartsSince since;
  {
    sdk::AnalyticsOptions options;
    options.dataDir = dir.Path();
    options.upload.flushIntervalSeconds = 0;
    options.upload.retryMinSeconds = 0.02;
    options.upload.retryMaxSeconds = 0.05;
    options.upload.batchSize = 40;
    sdk::AnalyticsSdk sdk(options, [] { return 0.0; });
    sdk.Product().SetServerUrl(server.Url());
    sdk.Product().Init(test::kIngestKey);
    for (int n = 1; n <= 100; ++n) sdk.Product().LogEvent("e", {{"n", int64_t{n}}});
    sdk.Recorder().Flush();  // all in the outbox (in the frames, written here)
    ASSERT_TRUE(FramesUntil([&] { return sdk.Product().GetUploader()->FailedAttempts() >= 2; }));
    EXPECT_EQ(sdk.Product().GetOutbox()->Count(), 100u);
    server.SetMode(IngestServer::Mode::Accept);
    // Counted once the batch has left the outbox.
    ASSERT_TRUE(FramesUntil([&] { return sdk.Product().GetUploader()->Delivered() >= 100; }));
    EXPECT_EQ(sdk.Product().GetUploader()->Delivered(), 100u);
    EXPECT_EQ(sdk.Product().GetOutbox()->Count(), 0u);
  }
  const auto events = server.Events();
  ASSERT_EQ(events.size(), 100u);
  for (int n = 1; n <= 100; ++n) EXPECT_EQ(events[n - 1]["event_properties"]["n"], n);
  EXPECT_EQ(server.Repeats(), 0u);
  if (Frames()) {
    EXPECT_EQ(since.Now().all, 0u);
  } else {
    EXPECT_GE(since.Now().standard, 2u) << "the writer and the uploader";
  }
}

INSTANTIATE_TEST_SUITE_P(Forms, Delivery, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Frames" : "Threads"; });

}  // namespace
