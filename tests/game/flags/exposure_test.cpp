// The exposure gate: once per flag and run, only after a fetch has succeeded, handled
// even when nothing can be sent, never for what the game does not read.

#include "flags_fixture.h"
#include "support/closing_server.h"

namespace {

using test::FlagsFixture;
using test::kAnswer;

using ExposureTest = FlagsFixture;

// Calls the getters for their side effect, the exposure check, and drops the values. The review
// count is not read here, which is why show_review can stand for a flag the game leaves alone.
void ReadEveryFlagTheGameReads(AmplitudeRemote& remote) {
  remote.GameplayToShowInterAd();
  remote.IsAdOn();
  remote.LevelStartAd();
}

// The flags are read in three states: no answer yet, a failed fetch, and a good one. Reads in the
// first two must not use up the single exposure, or the third would post nothing.
TEST_F(ExposureTest, EachFlagTheGameReadsIsExposedOnceAfterTheFirstSuccessfulFetch) {
  service.Fail(503);
  Boot();
  ReadEveryFlagTheGameReads(*remote);  // before any answer
  ASSERT_TRUE(FirstFetchEnds());
  ReadEveryFlagTheGameReads(*remote);  // after a failed fetch
  EXPECT_TRUE(remote->Inspect().exposureSent.empty()) << "nothing is marked before a success";
  // Waiting until no request is running comes first, since a post still under way would not yet
  // show in the service's list.
  ASSERT_TRUE(Pump([&] { return Idle(); }));
  EXPECT_TRUE(service.Requests("POST").empty());

  service.Answer(kAnswer);
  ASSERT_TRUE(Settle());  // the second fetch succeeds
  ASSERT_TRUE(remote->Inspect().isAsssignAmplitude);
  for (int i = 0; i < 3; ++i) ReadEveryFlagTheGameReads(*remote);
  remote->Inspect();
  ASSERT_TRUE(Pump([&] { return Idle(); }));

  // The three posts run side by side, so they may arrive in any order.
  std::map<std::string, std::string> variants;
  for (const nlohmann::json& post : Exposures()) {
    ASSERT_FALSE(post.is_discarded());
    EXPECT_EQ(post["api_key"], "test-key");
    const nlohmann::json& event = post["events"][0];
    EXPECT_EQ(event["event_type"], "$exposure");
    EXPECT_EQ(event["device_id"], controller->DeviceId());
    // The emplace reports false when the flag is already in the map, so a second post for one flag
    // fails here instead of being swallowed by the map.
    EXPECT_TRUE(
        variants
            .emplace(event["event_properties"]["flag_key"], event["event_properties"]["variant"])
            .second)
        << "posted twice: " << event;
  }
  const std::map<std::string, std::string> expected = {
      {"inter_end", "on"}, {"turn_on_ads", "off"}, {"lvl_start_ad", "late"}};
  // Whole maps are compared, so an extra flag fails as well as a missing one. The answer also
  // holds show_review with an experiment, and it must not turn up.
  EXPECT_EQ(variants, expected);
  for (const auto& post : service.Requests("POST")) {
    EXPECT_EQ(post.path, "/2/httpapi");
    EXPECT_EQ(post.contentType, "application/json");
  }
  EXPECT_TRUE(log.Contains(engine::LogLevel::Log, "SendExposure: inter_end"));
  EXPECT_TRUE(
      log.Contains(engine::LogLevel::Log, "Exposure event sent successfully: inter_end - on"));
  EXPECT_FALSE(log.Contains(engine::LogLevel::Log, "SendExposure: show_review"));
  EXPECT_FALSE(remote->Inspect().exposureSent.contains(FlagKey::show_review));
}

TEST_F(ExposureTest, AFlagWithoutAVariantOrWhosePostFailsIsHandledAndNeverRetried) {
  // Only lvl_start_ad has a usable "expKey": inter_end lacks it and turn_on_ads holds null. Three
  // flags are handled, but one post goes out.
  service.Answer(R"({"inter_end": {"key": "on", "payload": {"inter_end": 4}},
                     "turn_on_ads": {"key": "off", "expKey": null, "payload": {}},
                     "lvl_start_ad": {"key": "late", "expKey": "exp-4", "payload": {}}})");
  service.FailPosts(500);
  Boot();
  ASSERT_TRUE(FirstFetchEnds());
  for (int i = 0; i < 3; ++i) ReadEveryFlagTheGameReads(*remote);
  ASSERT_TRUE(Settle());
  // These reads come after the post has ended in status 500; a retry would bring the number of
  // posts to two.
  for (int i = 0; i < 3; ++i) ReadEveryFlagTheGameReads(*remote);
  ASSERT_TRUE(Pump([&] { return Idle(); }));

  const std::map<FlagKey, bool> handled = {
      {FlagKey::inter_end, true}, {FlagKey::turn_on_ads, true}, {FlagKey::lvl_start_ad, true}};
  EXPECT_EQ(remote->Inspect().exposureSent, handled);
  const std::vector<nlohmann::json> posts = Exposures();
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_EQ(posts[0]["events"][0]["event_properties"]["flag_key"], "lvl_start_ad");
  EXPECT_TRUE(log.Contains(
      engine::LogLevel::Error,
      "Failed to send exposure event: POST " + service.Base() + "/2/httpapi: HTTP status 500"));
}

// A service that closes kept-alive connections once it has read the next request on
// them: curl would send that request again on a new connection, and the service would
// count the exposure twice. Each exposure reaches it once, and one that had no answer
// is failed and left so.
TEST_F(ExposureTest, AnExposureReachesTheServiceOnceThoughItClosesKeptConnections) {
  for (const bool answered : {true, false}) {
    SCOPED_TRACE(answered ? "answers the first request of a connection" : "answers nothing");
    test::ClosingServer analytics(answered);
    settings.Set("analytics.host", analytics.Base());
    service.Answer(kAnswer);
    Boot();
    ASSERT_TRUE(FirstFetchEnds());
    // One after the other, so each could go over the connection the one before left open.
    for (const auto& read : std::vector<std::function<void()>>{
             [&] { remote->GameplayToShowInterAd(); }, [&] { remote->IsAdOn(); },
             [&] { remote->LevelStartAd(); }}) {
      read();
      ASSERT_TRUE(Pump([&] { return Idle(); }));
    }

    std::map<std::string, int> arrived;
    for (const test::ClosingServer::Seen& post : analytics.Requests()) {
      const nlohmann::json body = nlohmann::json::parse(post.body, nullptr, false);
      ASSERT_FALSE(body.is_discarded()) << post.body;
      ++arrived[body["events"][0]["event_properties"]["flag_key"]];
    }
    EXPECT_EQ(arrived, (std::map<std::string, int>{
                           {"inter_end", 1}, {"turn_on_ads", 1}, {"lvl_start_ad", 1}}));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), answered ? 0u : 3u);
    if (!answered) {
      EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Failed to send exposure event: POST " +
                                                            analytics.Base() + "/2/httpapi: "));
    }
    world.reset();
    log.Clear();
  }
}

TEST_F(ExposureTest, WithoutAnAnalyticsHostTheExposureIsHandledAndNothingIsSent) {
  // Set before the boot, because that is when the controller takes its settings. The experiment
  // host stays, so the fetch still succeeds and opens the gate.
  settings.Set("analytics.host", "");
  service.Answer(kAnswer);
  Boot();
  ASSERT_TRUE(FirstFetchEnds());
  remote->GameplayToShowInterAd();
  remote->GameplayToShowInterAd();
  ASSERT_TRUE(Settle());
  EXPECT_TRUE(service.Requests("POST").empty());
  EXPECT_TRUE(remote->Inspect().exposureSent.contains(FlagKey::inter_end));
  // Two reads leave one error: the first marks the flag although nothing was sent, and the second
  // then finds it handled.
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                           "Failed to send exposure event: no analytics host is set"));
}

}  // namespace
