// Fetching the flags: what a good answer sets, every way a fetch can fail, a stalled
// service, and the answer an earlier run kept.

#include "flags_fixture.h"

namespace {

using test::FlagService;
using test::FlagsFixture;
using test::kAnswer;
using test::Switched;

// Drives the remote flags through whole runs against a local service and compares what they hold,
// store, log and hand to the ad switch. The service's mode and the settings are put in place
// before Boot, because Boot configures the run and its first frame starts the first fetch.
// FirstFetchEnds then runs frames that take no game time, so the second fetch, due one game second
// on, cannot start until Settle moves the clock. Values gathers four fields so that one comparison
// covers the whole state. Boots within a test share a store folder and a log, so leftovers are
// cleared where a later step would see them.
struct Values {
  int32_t interEnd;
  bool isAdOn;
  int32_t numToShowReview;
  LevelStartAd levelStartAd;
  bool operator==(const Values&) const = default;
};
// The order is interEnd, isAdOn, numToShowReview, then the start, banner and focus levels. kAnswer
// gives no focus level, so kAnswered keeps the default -1 there.
const Values kDefaults{2, true, 5, {2, 1, -1}};
const Values kAnswered{3, false, 7, {4, 3, -1}};

// Reads through Inspect and not through getters such as IsAdOn, because those can send an exposure
// and would upset the tests that expect no POST.
Values Held(const AmplitudeRemote& remote) {
  const AmplitudeRemote::Fields f = remote.Inspect();
  return {f.interEnd, f.isAdOn, f.numToShowReview, f.levelStartAd};
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Values; without it a failed comparison would print raw bytes.
std::ostream& operator<<(std::ostream& out, const Values& v) {
  return out << "{" << v.interEnd << ", " << v.isAdOn << ", " << v.numToShowReview << ", {"
             << v.levelStartAd.interStartLevel << ", " << v.levelStartAd.bannerLvl << ", "
             << v.levelStartAd.focusLvl << "}}";
}

using FetchTest = FlagsFixture;

TEST_F(FetchTest, AGoodAnswerIsAppliedStoredAndHandsTurnOnAdsToTheAdSwitch) {
  service.Answer(kAnswer);
  Boot();
  EXPECT_EQ(Held(*remote), kDefaults);
  EXPECT_FALSE(remote->IsReadyRemote());
  ASSERT_TRUE(FirstFetchEnds());
  EXPECT_EQ(Held(*remote), kAnswered);
  EXPECT_EQ(remote->JsonResponse(), kAnswer);
  EXPECT_EQ(Stored(), kAnswer);
  EXPECT_TRUE(remote->Inspect().isAsssignAmplitude);
  // One call with false: a single finished fetch hands the switch the value just applied, not the
  // default true.
  EXPECT_EQ(Switched(), std::vector<bool>{false});
  EXPECT_EQ(service.Requests("GET").size(), 1u);

  // Settle runs 1.05 game seconds in steps of 1/60, enough to pass the second fetch, then waits
  // until no request is running.
  ASSERT_TRUE(Settle());  // the second fetch, one game second on
  const auto gets = service.Requests("GET");
  ASSERT_EQ(gets.size(), 2u);
  for (const FlagService::Seen& get : gets) {
    EXPECT_EQ(get.path, "/v1/vardata");
    EXPECT_EQ(get.authorization, "Api-Key test-key");
    EXPECT_EQ(get.deviceId, controller->DeviceId());
  }
  // The second answer is the same as the first, yet the switch is told again: it is called once
  // per fetch, not once per change.
  EXPECT_EQ(Switched(), (std::vector<bool>{false, false}));
  EXPECT_TRUE(service.Requests("POST").empty());  // the switch reads the field
  EXPECT_TRUE(log.Contains(engine::LogLevel::Log, "Response JSON: " + kAnswer));
}

// Each value falls back by itself. "three" is no number, so 2 stays; 0 is no boolean, so true
// stays; 3000000000 is above the int32_t limit of 2147483647, so 5 stays. Within one payload
// "inter" 6 is taken while the null "banner" becomes 1 and the absent focus level -1. The fetch
// still counts as a success.
TEST_F(FetchTest, MissingAndMistypedValuesTakeTheirDefaultsAndTheRestIsKept) {
  service.Answer(R"({"inter_end": {"key": "on", "payload": {"inter_end": "three"}},
                     "turn_on_ads": {"key": "on", "payload": {"turn_on_ads": 0}},
                     "show_review": {"key": "on", "payload": {"show_review": 3000000000}},
                     "lvl_start_ad": {"key": "on", "payload": {"inter": 6, "banner": null}}})");
  Boot();
  ASSERT_TRUE(FirstFetchEnds());
  EXPECT_EQ(Held(*remote), (Values{2, true, 5, {6, 1, -1}}));
  EXPECT_TRUE(remote->Inspect().isAsssignAmplitude);
  EXPECT_TRUE(
      log.Contains(engine::LogLevel::Error,
                   "Error while parsing JSON: \"inter_end\".\"inter_end\": expected a whole "
                   "number, not string"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "3000000000 is out of range"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "expected true or false, not number"));
}

// Each fault leaves the defaults, nothing stored, no exposure, and the ready flag set.
TEST_F(FetchTest, EveryFailedFetchSetsTheReadyFlagAndChangesNothingElse) {
  // Valid JSON whose padding alone is as long as the limit, so the text around it takes the answer
  // over and size is its one fault.
  const std::string huge =
      "{\"pad\": \"" + std::string(AmplitudeRemote::kMaxAnswerBytes, 'x') + "\"}";
  struct Case {
    const char* name;
    std::function<void(FlagService&, engine::Settings&)> arrange;
    std::string fault;
  };
  const Case cases[] = {
      {"server error", [](FlagService& s, engine::Settings&) { s.Fail(500); },
       "/v1/vardata: HTTP status 500"},
      {"refused",
       [](FlagService&, engine::Settings& st) {
         // The port is picked at run time, so the expected text stops just before it.
         st.Set("experiment.host", "https://127.0.0.1:" + std::to_string(test::ClosedPort()));
       },
       "Error fetching remote config: GET https://127.0.0.1:"},
      {"garbage", [](FlagService& s, engine::Settings&) { s.Answer("<html>oops</html>"); },
       "/v1/vardata: not valid JSON"},
      {"truncated text",
       [](FlagService& s, engine::Settings&) { s.Answer(kAnswer.substr(0, kAnswer.size() / 2)); },
       "/v1/vardata: not valid JSON"},
      {"truncated transfer",
       [](FlagService& s, engine::Settings&) { s.Set(FlagService::Mode::Truncated, kAnswer); },
       "Error fetching remote config: GET "},
      {"a list", [](FlagService& s, engine::Settings&) { s.Answer("[1, 2, 3]"); },
       "the answer is not a JSON object but an array"},
      {"nested beyond reason",
       [](FlagService& s, engine::Settings&) {
         // The 256 lists that are allowed fill columns 1 to 256, so the bracket refused is the one
         // at column 257.
         s.Answer(std::string(200000, '[') + std::string(200000, ']'));
       },
       "/v1/vardata: not valid JSON: nested deeper than 256 lists and objects at line 1, "
       "column 257"},
      {"a member nested beyond reason, then another",
       [](FlagService& s, engine::Settings&) {
         s.Answer("{\"a\":" + std::string(75000, '[') + std::string(75000, ']') + ",\"b\":1}");
       },
       "/v1/vardata: not valid JSON: nested deeper than 256"},
      {"a string", [](FlagService& s, engine::Settings&) { s.Answer("\"inter_end\""); },
       "the answer is not a JSON object but a string"},
      {"null", [](FlagService& s, engine::Settings&) { s.Answer("null"); },
       "the answer is not a JSON object but a null"},
      {"huge", [&](FlagService& s, engine::Settings&) { s.Answer(huge); },
       "larger than " + std::to_string(AmplitudeRemote::kMaxAnswerBytes) + " bytes"},
      {"no host", [](FlagService&, engine::Settings& st) { st.Set("experiment.host", ""); },
       "Remote flags are off: no experiment host is set (experiment.host)"},
      {"no key", [](FlagService&, engine::Settings& st) { st.Set("analytics.api_key", ""); },
       "Remote flags are off: no API key is set (analytics.api_key)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cases alter the shared settings, so the copy is put back at the end of each; otherwise an
    // emptied host would switch the fetch off in the cases that follow.
    const engine::Settings kept = settings;
    // The service keeps its requests across cases, so only the difference shows whether this one
    // sent anything.
    const size_t getsBefore = service.Requests("GET").size();
    c.arrange(service, settings);
    log.Clear();
    Switched().clear();
    Boot();
    ASSERT_TRUE(FirstFetchEnds());
    EXPECT_EQ(Held(*remote), kDefaults);
    // The getters are called for their side effect: reading after a failed fetch must neither mark
    // a flag as exposed nor post it.
    remote->GameplayToShowInterAd();
    remote->IsAdOn();
    remote->LevelStartAd();
    EXPECT_TRUE(remote->Inspect().exposureSent.empty());
    EXPECT_FALSE(remote->Inspect().isAsssignAmplitude);
    EXPECT_EQ(Stored(), "");
    // A failed fetch also calls the switch, with the value held, here the default true. This is
    // checked before Settle, whose second fetch could add another call.
    EXPECT_EQ(Switched(), std::vector<bool>{true});
    // A missing host or key turns the flags off, which is logged as a warning; a fetch that was
    // tried and failed is an error.
    const bool off =
        settings.Get("experiment.host").empty() || settings.Get("analytics.api_key").empty();
    EXPECT_TRUE(log.Contains(off ? engine::LogLevel::Warning : engine::LogLevel::Error, c.fault));
    if (off) {
      EXPECT_EQ(service.Requests("GET").size(), getsBefore);  // nothing was sent
    }
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(service.Requests("POST").empty());
    settings = kept;
    engine::Store(*world).DeleteAll();
  }
}

// The service holds its answer back for 30 s; the time-out ends the fetch and frames
// run on all the while.
TEST_F(FetchTest, AStalledServiceSetsTheReadyFlagAtTheTimeOutWithoutHoldingFramesUp) {
  settings.Set("http.timeout_seconds", "1");
  service.Set(FlagService::Mode::Stall, kAnswer);
  using Clock = std::chrono::steady_clock;
  // Taken before Boot, so that the measured time covers the whole time-out and cannot come out
  // below 1 s.
  const auto started = Clock::now();
  Boot();
  int frames = 0;
  double readyAfter = -1, longestFrame = 0;
  // Written out instead of using Pump because each frame has to be timed. If the flag is never
  // set, the loop ends after 20 s with readyAfter still -1, and the lower bound below fails.
  while (readyAfter < 0 && Clock::now() - started < std::chrono::seconds(20)) {
    const auto before = Clock::now();
    world->Frame(0);
    ++frames;
    longestFrame =
        std::max(longestFrame, std::chrono::duration<double>(Clock::now() - before).count());
    if (remote->IsReadyRemote())
      readyAfter = std::chrono::duration<double>(Clock::now() - started).count();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_GE(readyAfter, 1.0);
  EXPECT_LT(readyAfter, 10.0);
  // Frames went on all the while; none waited for the request.
  EXPECT_GE(frames, 10);
  EXPECT_LT(longestFrame, 0.5);
  EXPECT_EQ(Held(*remote), kDefaults);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "/v1/vardata: no answer within 1 s"));
  EXPECT_EQ(Switched(), std::vector<bool>{true});
  service.Release();
}

// Both runs use one scratch folder, so the second Boot finds the first run's answer. Its values
// are in force, but a stored answer is no successful fetch, so reading them exposes nothing.
TEST_F(FetchTest, TheAnswerAnEarlierRunKeptIsInForceWhenTheFetchFailsAndExposesNothing) {
  service.Answer(kAnswer);
  Boot();
  ASSERT_TRUE(FirstFetchEnds());
  ASSERT_TRUE(Settle());

  service.Fail(500);
  Boot();  // the next run, offline as far as the flags go
  EXPECT_EQ(Held(*remote), kAnswered) << "applied at the start of the fetch";
  EXPECT_FALSE(remote->IsReadyRemote());
  ASSERT_TRUE(FirstFetchEnds());
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Held(*remote), kAnswered);
  EXPECT_EQ(remote->GameplayToShowInterAd(), 3);
  EXPECT_FALSE(remote->IsAdOn());
  EXPECT_TRUE(remote->Inspect().exposureSent.empty());
  EXPECT_TRUE(service.Requests("POST").empty());
  EXPECT_EQ(Stored(), kAnswer);
  // Holds an answer fetched in this run only; the stored text is applied without being put here.
  EXPECT_EQ(remote->JsonResponse(), "");
  EXPECT_EQ(Switched().back(), false);
}

// The first Boot is there to open the store so that the damaged text can be written; the second is
// the run that meets it. The service fails meanwhile, so no good answer can replace the text
// before it is compared.
TEST_F(FetchTest, ADamagedStoredAnswerIsLeftUnusedAndUnchanged) {
  const std::string damaged[] = {
      "{\"inter_end\": {\"payload\": {\"inter_end\": 9", "[\"inter_end\"]",
      // Kept by a run before the depth bound: every later start must still come up.
      "{\"a\":" + std::string(75000, '[') + std::string(75000, ']') + ",\"b\":1}"};
  for (const std::string& text : damaged) {
    // The nested text is over 150,000 characters long, so the trace shows just its start.
    SCOPED_TRACE(text.substr(0, 40));
    service.Fail(500);
    Boot();
    engine::Store(*world).SetString("JSON_RESPONSE", text);
    Boot();
    ASSERT_TRUE(FirstFetchEnds());
    EXPECT_EQ(Held(*remote), kDefaults);
    EXPECT_EQ(Stored(), text);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                             "Stored remote config \"JSON_RESPONSE\" is not used"));

    service.Answer(kAnswer);  // the next good answer replaces it
    Boot();
    ASSERT_TRUE(FirstFetchEnds());
    EXPECT_EQ(Held(*remote), kAnswered);
    EXPECT_EQ(Stored(), kAnswer);
    engine::Store(*world).DeleteAll();
  }
}

}  // namespace
