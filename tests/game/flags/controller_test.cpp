// The controller's start-up: the session marks of the first two runs, the SDK's device
// id in both requests, and ids that need encoding or escaping arriving as they are.

#include "flags_fixture.h"
#include "sdk/analytics/analytics_sdk.h"

namespace {

using test::FlagsFixture;
using test::kAnswer;

using ControllerTest = FlagsFixture;

// Starts the remote-flags controller in a fresh world and watches what it records, stores and
// sends to the test service. The first test boots it four times on one data path, so the session
// counter carries over from run to run as 1, 2, 2, 2 while a mark is recorded in the first two
// runs only. The store, the HTTP settings and the event observer are set up before the components,
// so that start-up finds them ready. The other tests use the fixture's Boot and pump frames until
// the requests have ended.
TEST_F(ControllerTest, OnlyTheFirstTwoRunsAreMarkedAndTheCounterStopsAtTwo) {
  const std::pair<const char*, int> runs[] = {
      {"fisrt session", 1}, {"second session", 2}, {nullptr, 2}, {nullptr, 2}};
  for (const auto& [mark, counter] : runs) {
    world.reset();
    std::vector<std::string> events;
    world = std::make_unique<engine::World>();
    engine::OpenStore(*world, data.Path());
    engine::Http(*world, settings);
    sdk::Analytics(*world).Recorder().SetObserver(
        [&](const sdk::AnalyticsEvent& e) { events.push_back(e.name); });
    engine::GameObject& object = world->CreateObject("Amplitude");
    remote = &object.AddComponent<AmplitudeRemote>();
    controller = &object.AddComponent<AmplitudeController>();
    controller->remote = remote;
    controller->Configure(settings);
    world->Frame(0);
    EXPECT_EQ(events, mark ? std::vector<std::string>{mark} : std::vector<std::string>{});
    EXPECT_EQ(engine::Store(*world).GetInt("SESSION"), counter);
    EXPECT_EQ(controller->Database()->SESSION(), counter);
  }
}

TEST_F(ControllerTest, BothFetchesCarryTheSdksDeviceIdAndTheSecondComesAGameSecondLater) {
  service.Answer(kAnswer);
  Boot();
  const std::string id = sdk::Analytics(*world).Product().GetDeviceId();
  ASSERT_EQ(id.size(), 36u);
  ASSERT_TRUE(FirstFetchEnds());
  // 58 frames of 1/60 s are about 0.97 s, just short of the second that the next fetch waits for,
  // so only one GET may have arrived by then.
  for (int i = 0; i < 58; ++i) world->Frame(1.0 / 60.0);  // not yet a second
  ASSERT_TRUE(Pump([&] { return Idle(); }));
  EXPECT_EQ(service.Requests("GET").size(), 1u);
  ASSERT_TRUE(Settle());
  const auto gets = service.Requests("GET");
  ASSERT_EQ(gets.size(), 2u);
  for (const auto& get : gets) EXPECT_EQ(get.rawQuery, "?&device_id=" + id);
  EXPECT_EQ(remote->Inspect().remoteConfigUrl, service.Base() + "/v1/vardata?&device_id=" + id);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Log, "Device id: " + id));
}

// Ids as odd as a device could report: the query keeps each one a single value, the
// exposure body a single JSON string.
TEST_F(ControllerTest, DeviceIdsNeedingEncodingArriveAsTheyAreInTheQueryAndTheBody) {
  service.Answer(kAnswer);
  Boot();
  ASSERT_TRUE(FirstFetchEnds());
  const std::string ids[] = {
      "a&device_id=b#c d+e",
      "quote\"back\\slash",
      std::string("ctl\x01\t\r\n\x7f", 8),
      "d\xC3\xA9vice-\xE6\x97\xA5\xF0\x9F\x9A\xA2",
  };
  for (const std::string& id : ids) {
    // Counted before each round, because the service keeps all requests, those of the boot
    // included; exactly one more of each kind must follow.
    const size_t gets = service.Requests("GET").size();
    const size_t posts = service.Requests("POST").size();
    controller->StartRoutine(remote->GetRemoteConfig("test-key", service.Base(), id));
    AmplitudeExposure exposure(service.Base());
    controller->StartRoutine(exposure.PostExposureEvent(*world, "test-key", id, "inter_end", "on"));
    ASSERT_TRUE(Pump([&] { return Idle(); }));
    ASSERT_EQ(service.Requests("GET").size(), gets + 1);
    EXPECT_EQ(service.Requests("GET").back().deviceId, id);
    ASSERT_EQ(service.Requests("POST").size(), posts + 1);
    // Parsed with exceptions off, so a malformed body shows up as a discarded value and fails the
    // assertion below.
    const nlohmann::json body =
        nlohmann::json::parse(service.Requests("POST").back().body, nullptr, false);
    ASSERT_FALSE(body.is_discarded());
    EXPECT_EQ(body["events"][0]["device_id"], id);
  }
}

}  // namespace
