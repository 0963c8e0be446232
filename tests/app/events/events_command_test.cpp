/*
 * Runs the events command against journals written by the real SDK and checks its output, its
 * complaints and its exit status. Events are numbered, so printed lines can be parsed back into
 * integers and compared with a plain range, which shows gaps, repeats and wrong order at once.
 * Small size limits make the journal rotate, so the tests cover the join between the rotated file
 * and the current one, both for a finished journal and for one still growing.
 */
#include "app/events_command.h"

#include <gtest/gtest.h>

#include <atomic>
#include <sstream>
#include <thread>

#include "app/commands.h"
#include "engine/log.h"
#include "scratch_dir.h"
#include "sdk/analytics/analytics_sdk.h"
#include "sdk/analytics/event_json.h"

namespace {

// Both ends are included, and the SDK lives only for this call, so a second call on the same
// folder continues the journal as a new run would.
void Record(const std::filesystem::path& dir, int from, int to, size_t maxBytes = 1 << 20) {
  sdk::AnalyticsSdk sdk({.dataDir = dir, .journalMaxBytes = maxBytes}, [] { return 0.0; });
  for (int n = from; n <= to; ++n) sdk.GetAttribution().Event("e", {{"n", int64_t{n}}});
}

std::vector<int64_t> Numbers(const std::string& out) {
  std::vector<int64_t> numbers;
  std::istringstream in(out);
  std::string error;
  for (std::string line; std::getline(in, line);) {
    // A line that doesn't parse fails the test but is skipped, so the remaining numbers can still
    // be compared. The number must be the event's first field.
    auto event = sdk::ParseJournalLine(line, &error);
    EXPECT_TRUE(event) << line;
    if (event) numbers.push_back(std::get<int64_t>(event->fields.at(0).value));
  }
  return numbers;
}

std::vector<int64_t> Range(int64_t from, int64_t to) {
  std::vector<int64_t> r;
  for (int64_t n = from; n <= to; ++n) r.push_back(n);
  return r;
}

TEST(EventsCommand, PrintsTheRotatedFileThenTheCurrentOneAndNamesBadLines) {
  engine::LogCapture quiet;
  test::ScratchDir dir;
  Record(dir.Path(), 1, 40, 2000);
  ASSERT_TRUE(std::filesystem::exists(dir / "events.jsonl.1"));
  std::ofstream(dir / "events.jsonl", std::ios::app) << "not an event\n";
  std::ostringstream out, err;
  EXPECT_EQ(app::Main({"--data-dir", dir.Path().string(), "events"}, out, err), 0);
  const auto numbers = Numbers(out.str());
  ASSERT_FALSE(numbers.empty());
  EXPECT_EQ(numbers.back(), 40);
  // The range starts at whatever came out first, so event 1 need not have survived rotation, but
  // everything from there to 40 must be present and in order.
  EXPECT_EQ(numbers, Range(numbers.front(), 40));
  EXPECT_NE(err.str().find("events.jsonl:"), std::string::npos) << err.str();
  EXPECT_NE(err.str().find("not JSON (parse error at line 1, column"), std::string::npos)
      << err.str();
}

TEST(EventsCommand, AnEmptyFolderSaysSoAndAnUnknownArgumentIsMisuse) {
  test::ScratchDir dir;
  std::ostringstream out, err;
  EXPECT_EQ(app::Main({"--data-dir", dir.Path().string(), "events"}, out, err), 0);
  EXPECT_EQ(out.str(), "");
  EXPECT_NE(err.str().find("no events recorded in"), std::string::npos);
  EXPECT_EQ(app::Main({"--data-dir", dir.Path().string(), "events", "--tail"}, out, err), 2);
}

// Following, the command goes on with what is appended, through a rotation.
TEST(EventsCommand, FollowPrintsWhatIsAppendedAcrossARotation) {
  engine::LogCapture quiet;
  test::ScratchDir dir;
  Record(dir.Path(), 1, 10, 2500);
  std::ostringstream out, err;
  std::atomic<bool> stop{false};
  std::thread follower(
      [&] { app::PrintEvents(dir.Path(), true, out, err, [&] { return stop.load(); }); });
  // Gives the follower time to print the first ten events before more are appended and the files
  // rotate under it.
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  Record(dir.Path(), 11, 30, 2500);
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  stop = true;
  // The follower writes to both streams, so they may be read only after the join.
  follower.join();
  EXPECT_TRUE(std::filesystem::exists(dir / "events.jsonl.1"));
  EXPECT_EQ(Numbers(out.str()), Range(1, 30));
  EXPECT_EQ(err.str(), "");
}

}  // namespace
