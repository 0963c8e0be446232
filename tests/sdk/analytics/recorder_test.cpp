/*
 * Runs the recorder on a scratch folder and reads back the journal it leaves: content and order of
 * lines, rotation into a second file, and the start after a cut line. These tests keep the SDK in
 * an inner block, so that it is destroyed before the files are read. ParseJournalLine reads
 * written lines back, which checks writer and parser against each other, and a last test gives it
 * broken lines directly.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "engine/log.h"
#include "scratch_dir.h"
#include "sdk/analytics/analytics_sdk.h"
#include "sdk/analytics/event_json.h"

namespace {

// A final line without a newline still counts, and a closing newline adds no empty entry: "a\nb"
// and "a\nb\n" both give two lines.
std::vector<std::string> Lines(const std::filesystem::path& file) {
  std::istringstream in(test::ReadBytes(file));
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Every service's events land in events.jsonl in the order they were raised, each
// with its service, name, fields (types kept) and the game time it was raised at.
TEST(Recorder, EveryServiceWritesItsEventsInOrderAsJsonLines) {
  engine::LogCapture quiet;
  test::ScratchDir dir;
  // The SDK's clock reads this variable by reference, so assigning to it moves game time for the
  // events that follow.
  double now = 0.25;
  std::vector<std::string> observed;
  {
    sdk::AnalyticsSdk sdk({.dataDir = dir.Path()}, [&] { return now; });
    sdk.Recorder().SetObserver([&](const sdk::AnalyticsEvent& e) { observed.push_back(e.name); });
    sdk.Product().Init("");
    sdk.Game().Initialize();
    sdk.Product().LogEvent("level started", {{"current_level", int64_t{3}}});
    now = 1.5;
    sdk.Game().NewDesignEvent(
        "BOOSTER", {{"BOOSTER_NAME", std::string("BOOSTER_SORT")}, {"CHECK", int64_t{1}}});
    sdk.GetAttribution().Event("FINISH_LEVEL_5");
    sdk.App().LogEvent("ad_impression", {{"value", 0.25}, {"currency", std::string("USD")}});
  }
  EXPECT_EQ(observed, (std::vector<std::string>{"level started", "BOOSTER", "FINISH_LEVEL_5",
                                                "ad_impression"}));
  const auto lines = Lines(dir / "events.jsonl");
  ASSERT_EQ(lines.size(), 4u);
  // Only the part before "seq" is compared, so whatever follows it in the line is free to change.
  // The text is exact, so key order and number format matter.
  EXPECT_EQ(lines[0].substr(0, lines[0].find(",\"seq\"")),
            R"({"t":0.25,"service":"product_analytics","name":"level started",)"
            R"("fields":{"current_level":3})");
  EXPECT_EQ(lines[1].substr(0, lines[1].find(",\"seq\"")),
            R"({"t":1.5,"service":"game_analytics","name":"BOOSTER",)"
            R"("fields":{"BOOSTER_NAME":"BOOSTER_SORT","CHECK":1})");
  std::string error;
  auto last = sdk::ParseJournalLine(lines[3], &error);
  ASSERT_TRUE(last) << error;
  EXPECT_EQ(last->service, sdk::AnalyticsService::App);
  // The sequence number runs across services: this is the first app event but the fourth event
  // overall.
  EXPECT_EQ(last->seq, 4u);
  ASSERT_EQ(last->fields.size(), 2u);
  EXPECT_EQ(std::get<double>(last->fields[0].value), 0.25);
  EXPECT_EQ(std::get<std::string>(last->fields[1].value), "USD");
}

TEST(Recorder, TheJournalIsRotatedAtItsBoundAndKeepsTheNewestEvents) {
  engine::LogCapture quiet;
  test::ScratchDir dir;
  {
    sdk::AnalyticsSdk sdk({.dataDir = dir.Path(), .journalMaxBytes = 2000}, [] { return 0.0; });
    sdk.GetAttribution().Event("x");
    // Together with "x" this makes 101 events, far more than two files of 2000 bytes can hold, so
    // the oldest must be dropped.
    for (int n = 1; n <= 100; ++n) sdk.GetAttribution().Event("e", {{"n", int64_t{n}}});
  }
  const auto current = Lines(dir / "events.jsonl");
  const auto previous = Lines(dir / "events.jsonl.1");
  ASSERT_FALSE(current.empty());
  ASSERT_FALSE(previous.empty());
  EXPECT_LE(test::ReadBytes(dir / "events.jsonl").size(), 2000u);
  EXPECT_LE(test::ReadBytes(dir / "events.jsonl.1").size(), 2000u);
  // The two files hold an unbroken run of the newest events.
  std::string error;
  // 0 means that no event has been read yet. The first number found is accepted whatever it is,
  // because rotation decides where the run begins.
  uint64_t expected = 0;
  // The rotated file holds the older events, so it is read first and the numbers must carry on
  // into the current one without a gap.
  for (const auto* file : {&previous, &current}) {
    for (const std::string& line : *file) {
      auto event = sdk::ParseJournalLine(line, &error);
      ASSERT_TRUE(event) << error << ": " << line;
      if (expected) {
        EXPECT_EQ(event->seq, expected);
      }
      expected = event->seq + 1;
    }
  }
  // The newest event has number 101, and the loop leaves one more than the last number read.
  EXPECT_EQ(expected, 102u);
}

TEST(Recorder, ALineCutShortByAKillDoesNotSwallowTheNextOne) {
  engine::LogCapture quiet;
  test::ScratchDir dir;
  // The seeded line has no newline at its end. Appending straight after it would merge both events
  // into one unreadable line.
  test::WriteBytes(dir / "events.jsonl", R"({"t":0,"service":"attribution","name":"a","fi)");
  {
    sdk::AnalyticsSdk sdk({.dataDir = dir.Path()}, [] { return 0.0; });
    sdk.GetAttribution().Event("b");
  }
  const auto lines = Lines(dir / "events.jsonl");
  // The broken line stays in the file, still unreadable, and the new event stands whole on its own
  // line.
  ASSERT_EQ(lines.size(), 2u);
  std::string error;
  EXPECT_FALSE(sdk::ParseJournalLine(lines[0], &error));
  auto event = sdk::ParseJournalLine(lines[1], &error);
  ASSERT_TRUE(event) << error;
  EXPECT_EQ(event->name, "b");
}

TEST(Recorder, BadJournalLinesAreNamedByTheirFault) {
  // Each pair is a line and a piece of text its error must contain. "[1]" is valid JSON but not an
  // object, so it needs a different message from "{".
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"{", "not JSON"},
      {"[1]", "not a JSON object"},
      {R"({"t":"x","service":"attribution","name":"a","fields":{}})", "\"t\" is not a number"},
      {R"({"t":0,"service":"radio","name":"a","fields":{}})", "\"service\""},
      {R"({"t":0,"service":"attribution","name":1,"fields":{}})", "\"name\""},
      {R"({"t":0,"service":"attribution","name":"a","fields":[]})", "\"fields\""},
      {R"({"t":0,"service":"attribution","name":"a","fields":{"k":[1]}})", "field \"k\""},
  };
  for (const auto& [line, fault] : cases) {
    std::string error;
    EXPECT_FALSE(sdk::ParseJournalLine(line, &error)) << line;
    EXPECT_NE(error.find(fault), std::string::npos) << line << " -> " << error;
  }
}

}  // namespace
