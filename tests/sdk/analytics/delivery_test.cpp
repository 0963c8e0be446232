#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

#include "engine/log.h"
#include "engine/settings.h"
#include "engine/store/key_value_store.h"
#include "ingest_server.h"
#include "locked_log.h"
#include "loopback_server.h"
#include "scratch_dir.h"
#include "sdk/analytics/analytics_sdk.h"

namespace {

using sdk::AnalyticsSdk;
using test::IngestServer;

sdk::AnalyticsOptions FastOptions(const std::filesystem::path& dir) {
  sdk::AnalyticsOptions options;
  options.dataDir = dir;
  options.upload.flushIntervalSeconds = 0;
  options.upload.retryMinSeconds = 0.02;
  options.upload.retryMaxSeconds = 0.1;
  options.upload.http.timeoutSeconds = 0.3;
  return options;
}

// Both ends are included. The number travels as property n, which the checks use to tell the
// events apart and to prove their order.
void LogNumbered(AnalyticsSdk& sdk, int from, int to) {
  for (int n = from; n <= to; ++n) sdk.Product().LogEvent("e", {{"n", int64_t{n}}});
}

// Tests the condition before it looks at the clock, so the condition is tried at least once even
// with a limit of 0 seconds.
bool Eventually(const std::function<bool()>& test, double seconds = 10) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!test()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// The server's distinct events carry 1..count, from this device; in order unless the
// run may probe a later event while the server turns from refusing to taking them.
void ExpectDeliveredOnce(IngestServer& server, AnalyticsSdk& sdk, int count, bool inOrder = true) {
  auto events = server.Events();
  ASSERT_EQ(events.size(), static_cast<size_t>(count));
  if (!inOrder)
    std::sort(events.begin(), events.end(), [](const auto& a, const auto& b) {
      return a["event_properties"]["n"] < b["event_properties"]["n"];
    });
  for (int n = 1; n <= count; ++n) {
    const auto& event = events[n - 1];
    EXPECT_EQ(event["event_type"], "e");
    EXPECT_EQ(event["event_properties"]["n"], n);
    EXPECT_EQ(event["device_id"], sdk.Product().GetDeviceId());
    EXPECT_EQ(event["insert_id"].get<std::string>().size(), 36u);
  }
}

struct Outage {
  const char* name;
  // Makes the server unreachable or failing; returns it, or null while there is none.
  std::function<std::unique_ptr<IngestServer>(int port)> fail;
  // Takes over whatever fail returned, which may be null, and returns a server that answers on the
  // same port, because the SDK's address is not changed.
  std::function<std::unique_ptr<IngestServer>(std::unique_ptr<IngestServer>, int port)> recover;
};

// Whatever the outage, the events wait in the outbox and reach the server once, in
// order, when it answers again.
TEST(Delivery, AnOutageDelaysEventsAndTheyArriveOnceWhenTheServerIsBack) {
  const std::vector<Outage> outages = {
      {"refused", [](int) { return std::unique_ptr<IngestServer>(); },
       [](std::unique_ptr<IngestServer>, int port) {
         return std::make_unique<IngestServer>(port);
       }},
      {"status 500",
       [](int port) {
         auto server = std::make_unique<IngestServer>(port);
         server->SetMode(IngestServer::Mode::Fail500);
         return server;
       },
       [](std::unique_ptr<IngestServer> server, int) {
         server->SetMode(IngestServer::Mode::Accept);
         return server;
       }},
      {"slower than the time-out",
       [](int port) {
         auto server = std::make_unique<IngestServer>(port);
         // Held requests outlast the client's 0.3 s time-out, so the attempts fail on the client's
         // side. Once released, the server still records their events, so a retry may bring the
         // same ones again; it drops those by insert id.
         server->SetMode(IngestServer::Mode::Hold);
         return server;
       },
       [](std::unique_ptr<IngestServer> server, int) {
         server->SetMode(IngestServer::Mode::Accept);
         // Must follow SetMode, which clears the released flag. In the other order a held request
         // could wake to a cleared flag and wait out its 10 s.
         server->Release();
         return server;
       }},
  };
  for (const Outage& outage : outages) {
    SCOPED_TRACE(outage.name);
    engine::LogCapture log;
    test::ScratchDir dir;
    const int port = test::ClosedPort();
    auto server = outage.fail(port);
    AnalyticsSdk sdk(FastOptions(dir.Path()), [] { return 0.0; });
    sdk.Product().SetServerUrl("http://127.0.0.1:" + std::to_string(port) + "/2/httpapi");
    sdk.Product().Init(test::kIngestKey);
    LogNumbered(sdk, 1, 5);
    // Two failures show that the uploader tried again after the first. The count that follows
    // shows that failed posts remove nothing from the outbox.
    ASSERT_TRUE(Eventually([&] { return sdk.Product().GetUploader()->FailedAttempts() >= 2; }));
    EXPECT_EQ(sdk.Product().GetOutbox()->Count(), 5u);

    server = outage.recover(std::move(server), port);
    ASSERT_TRUE(server->WaitForEvents(5));
    // Needs its own wait: the server counts the events before its reply has reached the client,
    // and the outbox is emptied only after that.
    ASSERT_TRUE(Eventually([&] { return sdk.Product().GetOutbox()->Count() == 0; }));
    ExpectDeliveredOnce(*server, sdk, 5);
    // Later events go straight through.
    LogNumbered(sdk, 6, 6);
    // The count covers all distinct events since the server began, so 6 means the five from before
    // plus this one.
    ASSERT_TRUE(server->WaitForEvents(6));
    EXPECT_EQ(server->Events().back()["event_properties"]["n"], 6);
  }
}

TEST(Delivery, WithoutAKeyOrAnAddressNothingGoesOutButEventsAreRecorded) {
  // One server serves both passes, so its request count must stay at 0 throughout.
  IngestServer server;
  for (const bool emptyKey : {true, false}) {
    SCOPED_TRACE(emptyKey ? "empty key" : "empty address");
    engine::LogCapture log;
    test::ScratchDir dir;
    {
      AnalyticsSdk sdk(FastOptions(dir.Path()), [] { return 0.0; });
      sdk.Product().SetServerUrl(emptyKey ? server.Url() : "");
      sdk.Product().Init(emptyKey ? "" : test::kIngestKey);
      EXPECT_FALSE(sdk.Product().Delivering());
      LogNumbered(sdk, 1, 3);
      sdk.Recorder().Flush();
      // While the SDK is not delivering, events skip the outbox and go only to the journal, which
      // is checked below for one line per event.
      EXPECT_EQ(sdk.Product().GetOutbox()->Count(), 0u);
    }
    // The SDK is already gone here, so the count also covers anything it might have sent while
    // shutting down.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(server.Requests(), 0u);
    const std::string journal = test::ReadBytes(dir / "events.jsonl");
    EXPECT_EQ(std::count(journal.begin(), journal.end(), '\n'), 3);
  }
}

// "device.offline": the device has no network, so nothing is posted; the events
// wait in the outbox and go once the device is back on line.
TEST(Delivery, AnOfflineDeviceSendsNothingAndItsEventsWaitInTheOutbox) {
  engine::LogCapture log;
  IngestServer server;
  test::ScratchDir dir;
  engine::Settings settings;
  // LoadText returns an error, so false means the text was read.
  ASSERT_FALSE(settings.LoadText(R"({"device.offline": true})", "test"));
  auto options = sdk::AnalyticsOptions::FromSettings(settings, dir.Path());
  EXPECT_TRUE(options.upload.offline);
  // These options come from the settings and not from FastOptions, so the interval is cleared by
  // hand. Without a flush delay, the silence below is due to the offline flag.
  options.upload.flushIntervalSeconds = 0;
  AnalyticsSdk sdk(options, [] { return 0.0; });
  sdk.Product().SetServerUrl(server.Url());
  sdk.Product().Init(test::kIngestKey);
  LogNumbered(sdk, 1, 3);
  sdk.Recorder().Flush();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(server.Requests(), 0u);
  EXPECT_EQ(sdk.Product().GetOutbox()->Count(), 3u);

  // The running SDK picks up the change: the three waiting events go out without a restart or a
  // new event.
  sdk.Product().SetOffline(false);
  ASSERT_TRUE(server.WaitForEvents(3));
  ExpectDeliveredOnce(server, sdk, 3);
}

TEST(Delivery, AServerWhoseCertificateCannotBeVerifiedGetsNothing) {
  engine::LogCapture log;
  test::LoopbackServer tls(test::LoopbackServer::Kind::SelfSignedTls);
  test::ScratchDir dir;
  AnalyticsSdk sdk(FastOptions(dir.Path()), [] { return 0.0; });
  sdk.Product().SetServerUrl(tls.Url("/2/httpapi"));
  sdk.Product().Init(test::kIngestKey);
  LogNumbered(sdk, 1, 2);
  // Waits for a real attempt first, since the zero deliveries below would also hold before
  // anything had been tried.
  ASSERT_TRUE(Eventually([&] { return sdk.Product().GetUploader()->FailedAttempts() >= 1; }));
  EXPECT_EQ(sdk.Product().GetUploader()->Delivered(), 0u);
  EXPECT_EQ(sdk.Product().GetOutbox()->Count(), 2u);
}

// A wrong key or a proxy refuses every batch: that says nothing of the events, so every
// one of them waits (with the back-off of any failure) and goes once the server takes them.
TEST(Delivery, AServerThatRefusesEveryBatchKeepsEveryEvent) {
  for (const int status : {400, 413}) {
    SCOPED_TRACE(status);
    engine::LogCapture quiet;
    test::LockedLog log;
    IngestServer server;
    server.SetMode(IngestServer::Mode::RefuseAll, status);
    test::ScratchDir dir;
    AnalyticsSdk sdk(FastOptions(dir.Path()), [] { return 0.0; });
    sdk.Product().SetServerUrl(server.Url());
    sdk.Product().Init(test::kIngestKey);
    LogNumbered(sdk, 1, 6);
    sdk.Recorder().Flush();
    // Halved down to one, then the one after it, then tried again after back-offs.
    EXPECT_TRUE(server.WaitForRequests(12, 5));
    EXPECT_EQ(sdk.Product().GetOutbox()->Count(), 6u);
    EXPECT_GE(sdk.Product().GetUploader()->FailedAttempts(), 2u);
    EXPECT_FALSE(log.Has(engine::LogLevel::Error, "it is dropped"));
    EXPECT_TRUE(log.Has(engine::LogLevel::Warning, "the server refuses every event, all kept"));

    // The server may turn while the one after the head is tried alone, which then
    // arrives first.
    server.SetMode(IngestServer::Mode::Accept);
    ASSERT_TRUE(server.WaitForEvents(6));
    ExpectDeliveredOnce(server, sdk, 6, false);
  }
}

// One event the server will never take, first in the outbox or among others: it goes
// once the server has taken the events after it and still refuses it alone; every
// other event arrives once, in order.
TEST(Delivery, AnEventTheServerRefusesAloneWhileTakingTheOthersIsDropped) {
  for (const int refused : {1, 3}) {
    SCOPED_TRACE(refused);
    engine::LogCapture quiet;
    test::LockedLog log;
    IngestServer server;
    server.RefuseEvent(refused);
    test::ScratchDir dir;
    auto options = FastOptions(dir.Path());
    options.upload.offline = true;  // all five wait in the outbox before the first upload
    AnalyticsSdk sdk(options, [] { return 0.0; });
    sdk.Product().SetServerUrl(server.Url());
    sdk.Product().Init(test::kIngestKey);
    LogNumbered(sdk, 1, 5);
    sdk.Recorder().Flush();
    sdk.Product().SetOffline(false);
    ASSERT_TRUE(Eventually([&] { return sdk.Product().GetOutbox()->Count() == 0; }));
    std::vector<int64_t> arrived;
    for (const auto& event : server.Events()) arrived.push_back(event["event_properties"]["n"]);
    std::vector<int64_t> others;
    for (int64_t n = 1; n <= 5; ++n)
      if (n != refused) others.push_back(n);
    EXPECT_EQ(arrived, others);
    EXPECT_EQ(server.Repeats(), 0u);
    EXPECT_TRUE(log.Has(engine::LogLevel::Error, "it is dropped"));
  }
}

// Uploads are requests like any other: the CA file of the settings is trusted, and
// the address rule holds (plain http only to a loopback address written as one).
TEST(Delivery, UploadsTrustTheSettingsCaFileAndKeepTheAddressRule) {
  engine::LogCapture quiet;
  test::TestCa ca;
  IngestServer tls(0, &ca);
  IngestServer plain;
  struct Case {
    std::string url;
    bool delivered;
    const char* said;
  };
  const std::string port = std::to_string(plain.Port());
  for (const Case& c : {Case{tls.Url(), true, ""},
                        Case{"http://localhost:" + port + "/2/httpapi", false,
                             "plain http is only for a loopback address"},
                        Case{"ftp://127.0.0.1:" + port + "/2/httpapi", false, "is not https"}}) {
    SCOPED_TRACE(c.url);
    test::LockedLog log;
    test::ScratchDir dir;
    engine::Settings settings;
    settings.Set("http.ca_file", ca.CertFile());
    settings.Set("http.timeout_seconds", "2");
    auto options = sdk::AnalyticsOptions::FromSettings(settings, dir.Path());
    options.upload.flushIntervalSeconds = 0;
    options.upload.retryMinSeconds = options.upload.retryMaxSeconds = 0.05;
    AnalyticsSdk sdk(options, [] { return 0.0; });
    sdk.Product().SetServerUrl(c.url);
    sdk.Product().Init(test::kIngestKey);
    LogNumbered(sdk, 1, 2);
    if (c.delivered) {
      ASSERT_TRUE(tls.WaitForEvents(2));
      ExpectDeliveredOnce(tls, sdk, 2);
      continue;
    }
    ASSERT_TRUE(Eventually([&] { return sdk.Product().GetUploader()->FailedAttempts() >= 2; }));
    EXPECT_EQ(plain.Requests(), 0u);
    EXPECT_EQ(sdk.Product().GetOutbox()->Count(), 2u);
    EXPECT_TRUE(log.Has(engine::LogLevel::Warning, c.said));
  }
}

TEST(Delivery, AFullOutboxDropsTheOldestAndSaysSo) {
  engine::LogCapture quiet;
  test::LockedLog log;
  test::ScratchDir dir;
  auto options = FastOptions(dir.Path());
  options.outboxCapacity = 3;
  // After a failed post the uploader pauses for 60 s, longer than the test takes, so retries do
  // not mix with the checks.
  options.upload.retryMinSeconds = options.upload.retryMaxSeconds = 60;
  AnalyticsSdk sdk(options, [] { return 0.0; });
  sdk.Product().SetServerUrl("http://127.0.0.1:" + std::to_string(test::ClosedPort()) + "/x");
  sdk.Product().Init(test::kIngestKey);
  LogNumbered(sdk, 1, 5);
  sdk.Recorder().Flush();
  // Asks for up to 10, more than the capacity, so getting 3 proves the limit. Events 1 and 2 are
  // gone: index 0 holds n 3 and index 2 holds n 5.
  const auto kept = sdk.Product().GetOutbox()->Oldest(10);
  ASSERT_EQ(kept.size(), 3u);
  for (size_t i = 0; i < kept.size(); ++i)
    EXPECT_NE(kept[i].json.find("\"n\":" + std::to_string(i + 3)), std::string::npos)
        << kept[i].json;
  // The recorder's thread may have written the five in more than one batch, each saying
  // what it dropped: together they dropped two.
  size_t dropped = 0;
  // The number stands right after this phrase, and stoul stops at the space behind it. One warning
  // of 2 or two warnings of 1 both add up to 2.
  const std::string said = "dropped the ";
  for (const engine::LogLine& line : log.Lines())
    if (const size_t at = line.text.find(said);
        line.level == engine::LogLevel::Warning && at != std::string::npos &&
        line.text.find(" oldest undelivered events") != std::string::npos)
      dropped += std::stoul(line.text.substr(at + said.size()));
  EXPECT_EQ(dropped, 2u);
}

// The device id lives with the outbox: the same on every run of a data folder, another
// in another folder, and the store's delete-all touches neither it nor the events.
TEST(Delivery, TheDeviceIdAndTheOutboxOutliveRunsAndTheStoresDeleteAll) {
  engine::LogCapture log;
  test::ScratchDir dir, other;
  std::string first;
  {
    auto options = FastOptions(dir.Path());
    AnalyticsSdk sdk(options, [] { return 0.0; });
    first = sdk.Product().GetDeviceId();
    // Nothing listens on this port, so both events are still undelivered when the scope ends the
    // first run.
    sdk.Product().SetServerUrl("http://127.0.0.1:" + std::to_string(test::ClosedPort()) + "/x");
    sdk.Product().Init(test::kIngestKey);
    LogNumbered(sdk, 1, 2);
  }
  EXPECT_EQ(first.size(), 36u);
  auto store = engine::KeyValueStore::Open(dir / "store.sqlite").store;
  ASSERT_TRUE(store);
  // Gives the store something to delete. It lies in the same folder as the outbox but in a file of
  // its own.
  ASSERT_FALSE(store->SetInt("X", 1));
  store->DeleteAll();
  // This run never calls Init, so the id and the two events can only come from what the first run
  // left on disk.
  AnalyticsSdk again(FastOptions(dir.Path()), [] { return 0.0; });
  EXPECT_EQ(again.Product().GetDeviceId(), first);
  EXPECT_EQ(again.Product().GetOutbox()->Count(), 2u);
  AnalyticsSdk elsewhere(FastOptions(other.Path()), [] { return 0.0; });
  EXPECT_NE(elsewhere.Product().GetDeviceId(), first);
}

TEST(Delivery, ADamagedOutboxIsKeptAsideAndAFreshOneServes) {
  engine::LogCapture quiet;
  test::LockedLog log;
  test::ScratchDir dir;
  // Written before the SDK opens the folder. These bytes lack the header of an SQLite file, so the
  // outbox cannot be opened as a database.
  test::WriteBytes(dir / "analytics_outbox.sqlite", std::string(4096, 'x'));
  AnalyticsSdk sdk(FastOptions(dir.Path()), [] { return 0.0; });
  ASSERT_NE(sdk.Product().GetOutbox(), nullptr);
  EXPECT_EQ(sdk.Product().GetDeviceId().size(), 36u);
  EXPECT_TRUE(log.Has(engine::LogLevel::Error, "is damaged"));
  EXPECT_TRUE(log.Has(engine::LogLevel::Error, "kept as"));
  // Counts by prefix because the rest of the name varies. Exactly one match shows that the damaged
  // file was renamed and not deleted.
  size_t aside = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
    aside += entry.path().filename().string().starts_with("analytics_outbox.sqlite.damaged-");
  EXPECT_EQ(aside, 1u);
}

}  // namespace

// The batch a hidden page sends: the oldest events that fit the body limit, nothing when
// not one fits, and once delivered they leave the outbox while the rest stay.
TEST(Delivery, ABatchSentAsThePageHidesKeepsItsBodyLimitAndLeavesTheOutboxOnceDelivered) {
  IngestServer server;
  test::ScratchDir dir;
  auto options = FastOptions(dir.Path());
  // A small batch waits a minute for company: only the hide sends.
  options.upload.flushIntervalSeconds = 60;
  AnalyticsSdk sdk(options, [] { return 0.0; });
  sdk.Product().SetServerUrl(server.Url());
  sdk.Product().Init(test::kIngestKey);
  sdk::Uploader& uploader = *sdk.Product().GetUploader();
  sdk.Recorder().Flush();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the first look: empty
  LogNumbered(sdk, 1, 10);
  sdk.Recorder().Flush();
  ASSERT_EQ(sdk.Product().GetOutbox()->Count(), 10u);

  EXPECT_EQ(uploader.SendBeforeHide(16), 0u);
  const size_t sent = uploader.SendBeforeHide(900);
  ASSERT_GT(sent, 0u);
  ASSERT_LT(sent, 10u);
  ASSERT_TRUE(server.WaitForEvents(sent));
  ExpectDeliveredOnce(server, sdk, static_cast<int>(sent));
  ASSERT_TRUE(Eventually([&] { return sdk.Product().GetOutbox()->Count() == 10u - sent; }));
  EXPECT_EQ(server.Requests(), 1u);
}
