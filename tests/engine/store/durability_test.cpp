#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "engine/log.h"
#include "engine/store/key_value_store.h"
#include "scratch_dir.h"

namespace {

using engine::KeyValueStore;

// About the size of the stored progress record.
std::string Record(int64_t n) {
  std::string text = "{\"coin\":0,\"score\":0,\"level\":" + std::to_string(n) +
                     ",\"roundsPlayed\":" + std::to_string(n) + "}";
  return text + std::string(100 - std::min<size_t>(100, text.size()), ' ');
}

int64_t LevelOf(const std::string& record) {
  const size_t at = record.find("\"level\":");
  return at == std::string::npos ? -1 : std::stoll(record.substr(at + 8));
}

// Writes records 1, 2, 3, ... for ever, telling the parent each number once its set
// has returned.
[[noreturn]] void WriteForever(const std::filesystem::path& file, int report) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  engine::Log::SetStderrEnabled(false);
  auto store = KeyValueStore::Open(file).store;
  if (!store) _exit(3);
  for (int64_t n = 1;; ++n) {
    if (store->SetString("USER_INFO", Record(n))) _exit(4);
    if (store->SetInt64("count", n)) _exit(4);
    if (write(report, &n, sizeof n) != sizeof n) _exit(5);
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

class KilledWriter : public ::testing::TestWithParam<int> {};

// The child is killed at some moment of its write loop; whichever write it was in,
// the store opens sound and holds the last value it reported, or the one after.
TEST_P(KilledWriter, LeavesAStoreHoldingTheLastOrThePreviousValue) {
  test::ScratchDir dir;
  const std::filesystem::path file = dir / "store.sqlite";
  int pipes[2];
  ASSERT_EQ(pipe(pipes), 0);
  Child child;
  child.pid = fork();
  ASSERT_GE(child.pid, 0);
  if (child.pid == 0) {
    close(pipes[0]);
    WriteForever(file, pipes[1]);
  }
  close(pipes[1]);

  int64_t reported = 0;
  ASSERT_EQ(read(pipes[0], &reported, sizeof reported), sizeof reported);  // it is writing
  // Keep reading meanwhile, so the child never waits on a full pipe instead of writing.
  fcntl(pipes[0], F_SETFL, O_NONBLOCK);
  const auto killAt = std::chrono::steady_clock::now() + std::chrono::milliseconds(GetParam());
  while (std::chrono::steady_clock::now() < killAt) {
    for (int64_t n; read(pipes[0], &n, sizeof n) == sizeof n;) reported = n;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(kill(child.pid, SIGKILL), 0);
  int status = 0;
  ASSERT_EQ(waitpid(child.pid, &status, 0), child.pid);
  child.pid = -1;
  ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself, status " << status;
  for (int64_t n; read(pipes[0], &n, sizeof n) == sizeof n;) reported = n;
  close(pipes[0]);

  engine::LogCapture log;
  engine::StoreOpening opening = KeyValueStore::Open(file);
  ASSERT_TRUE(opening.store);
  EXPECT_EQ(opening.error, "");
  std::vector<std::string> faults;
  EXPECT_EQ(opening.store->List(&faults).size(), 2u);
  EXPECT_TRUE(faults.empty());
  const int64_t count = opening.store->GetInt64("count");
  const int64_t level = LevelOf(opening.store->GetString("USER_INFO"));
  EXPECT_TRUE(count == reported || count == reported + 1) << count << " after " << reported;
  // The record is written first, so it is the count's or one ahead.
  EXPECT_TRUE(level == count || level == count + 1) << level << " with count " << count;
}

INSTANTIATE_TEST_SUITE_P(AfterMilliseconds, KilledWriter, ::testing::Values(30, 110, 200));

}  // namespace
