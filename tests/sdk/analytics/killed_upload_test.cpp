#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <thread>

#include "engine/log.h"
#include "ingest_server.h"
#include "loopback_server.h"
#include "scratch_dir.h"
#include "sdk/analytics/analytics_sdk.h"

namespace {

constexpr size_t kBatch = 20;

sdk::AnalyticsOptions Options(const std::filesystem::path& dir) {
  sdk::AnalyticsOptions options;
  options.dataDir = dir;
  options.upload.batchSize = kBatch;
  options.upload.flushIntervalSeconds = 0;
  options.upload.retryMinSeconds = 0.01;
  options.upload.retryMaxSeconds = 0.05;
  return options;
}

std::string UploadUrl(int port) {
  return "http://127.0.0.1:" + std::to_string(port) + "/2/httpapi";
}

// Logs events 1, 2, 3, ... for ever while the uploader delivers them, telling the
// parent every tenth number once everything up to it is committed to the outbox.
[[noreturn]] void RecordForever(const std::filesystem::path& dir, int port, int report) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  engine::Log::SetStderrEnabled(false);
  sdk::AnalyticsSdk sdk(Options(dir), [] { return 0.0; });
  sdk.Product().SetServerUrl(UploadUrl(port));
  sdk.Product().Init(test::kIngestKey);
  for (int64_t n = 1;; ++n) {
    sdk.Product().LogEvent("e", {{"n", n}});
    if (n % 10 == 0) {
      sdk.Recorder().Flush();
      if (write(report, &n, sizeof n) != sizeof n) _exit(5);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}

struct Child {
  pid_t pid = -1;
  ~Child() {
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }
};

class KilledUploader : public ::testing::TestWithParam<size_t> {};

// The child is killed while batches are going out, after the server has taken the
// given number of events. A second run on the same folder delivers the rest: every
// event the child had committed reaches the server, and after the server's insert-id
// check no event is there twice.
TEST_P(KilledUploader, LosesNoCommittedEventAndTheServerSeesEachOnce) {
  engine::LogCapture quiet;
  test::ScratchDir dir;
  const int port = test::ClosedPort();
  int pipes[2];
  ASSERT_EQ(pipe(pipes), 0);
  Child child;
  child.pid = fork();  // before the server's thread exists
  ASSERT_GE(child.pid, 0);
  if (child.pid == 0) {
    close(pipes[0]);
    RecordForever(dir.Path(), port, pipes[1]);
  }
  close(pipes[1]);
  fcntl(pipes[0], F_SETFL, O_NONBLOCK);
  test::IngestServer server(port);
  ASSERT_EQ(server.Port(), port);

  int64_t committed = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (server.Events().size() < GetParam() && std::chrono::steady_clock::now() < deadline) {
    for (int64_t n; read(pipes[0], &n, sizeof n) == sizeof n;) committed = n;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_GE(server.Events().size(), GetParam());
  ASSERT_EQ(kill(child.pid, SIGKILL), 0);
  int status = 0;
  ASSERT_EQ(waitpid(child.pid, &status, 0), child.pid);
  child.pid = -1;
  ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself, status " << status;
  for (int64_t n; read(pipes[0], &n, sizeof n) == sizeof n;) committed = n;
  close(pipes[0]);
  ASSERT_GT(committed, 0);

  {
    sdk::AnalyticsSdk next(Options(dir.Path()), [] { return 0.0; });
    next.Product().SetServerUrl(UploadUrl(port));
    next.Product().Init(test::kIngestKey);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (next.Product().GetOutbox()->Count() > 0 && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_EQ(next.Product().GetOutbox()->Count(), 0u);
  }

  std::map<int64_t, int> seen;
  for (const auto& event : server.Events()) ++seen[event["event_properties"]["n"].get<int64_t>()];
  for (int64_t n = 1; n <= committed; ++n) EXPECT_EQ(seen[n], 1) << "event " << n;
  for (const auto& [n, times] : seen) EXPECT_EQ(times, 1) << "event " << n;
  // Only a batch in flight at the kill can go out twice (the insert ids catch it).
  EXPECT_LE(server.Repeats(), kBatch);
}

INSTANTIATE_TEST_SUITE_P(AfterEvents, KilledUploader, ::testing::Values(30, 150, 400));

}  // namespace
