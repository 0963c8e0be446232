/*
 * Drives the HTTP client against a small server on the loopback address, a closed port and
 * malformed input, so no outside network is needed. Get and Post hand back a shared request at
 * once; polling the client then brings it to its end, by Await in the plain tests and by
 * World::Frame in the routine's test. Failures are read from the request as an error text and a
 * status. Options belong to the client and are set before the request they are meant for.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "engine/device/device_facts.h"
#include "engine/log.h"
#include "engine/net/http_client.h"
#include "engine/world.h"
#include "loopback_server.h"

namespace {

using engine::HttpClient;
using engine::HttpRequest;
using test::LoopbackServer;

// Polls as the frame would, with a short pause between polls, until the request is done.
bool Await(HttpClient& client, const HttpRequest& request) {
  // The time limit turns a request that never ends into a failed test instead of a hang. A steady
  // clock is used so that a change of the system time cannot move the limit.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!request.IsDone() && std::chrono::steady_clock::now() < deadline) {
    client.Poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Asked once more, so a request finished by the very last poll still counts.
  return request.IsDone();
}

// Members are destroyed in reverse order, so the client goes first, while the server is still
// there. Each test gets a fresh pair, and options set in one do not reach the next.
struct HttpTest : ::testing::Test {
  LoopbackServer server;
  HttpClient client;
};

TEST_F(HttpTest, AGetWithItsOneHeaderSucceedsWithTheBody) {
  auto request = client.Get(server.Url("/flags"), {{"Authorization", "Api-Key test-key"}});
  // Nothing has been polled yet: Get must return without waiting for the answer.
  EXPECT_FALSE(request->IsDone());
  ASSERT_TRUE(Await(client, *request));
  EXPECT_TRUE(request->Succeeded()) << request->Error();
  EXPECT_EQ(request->Status(), 200);
  EXPECT_EQ(request->Body(), R"({"inter_end":{"key":"on","payload":{"inter_end":3}}})");
  EXPECT_EQ(request->Error(), "");
  // A finished request no longer counts as running, though the caller still holds it.
  EXPECT_EQ(client.Running(), 0u);
}

TEST_F(HttpTest, APostSendsItsRawUtf8BodyAndHeadersAsTheyAre) {
  // Line breaks, runs of spaces and a two-byte character: the echo shows any trimming, line-end
  // conversion or re-encoding on the way.
  const std::string body =
      "\r\n        {\r\n            \"api_key\": \"k\",\r\n            \"events\": "
      "[{\"event_type\": \"$exposure\", \"device_id\": \"d\xC3\xA9vice\"}]\r\n        }";
  auto request = client.Post(server.Url("/echo"), body, {{"Content-Type", "application/json"}});
  ASSERT_TRUE(Await(client, *request));
  ASSERT_TRUE(request->Succeeded()) << request->Error();
  EXPECT_EQ(request->Body(), body);

  auto typed = client.Post(server.Url("/echo"), "x", {{"Content-Type", "text/plain"}});
  ASSERT_TRUE(Await(client, *typed));
  EXPECT_EQ(typed->Body(), "x");
}

TEST_F(HttpTest, ALargeBodyArrivesWholeAndOneOverTheCapFails) {
  auto request = client.Get(server.Url("/large"));
  ASSERT_TRUE(Await(client, *request));
  ASSERT_TRUE(request->Succeeded()) << request->Error();
  EXPECT_EQ(request->Body().size(), test::kLargeSize);
  // Compared inside EXPECT_TRUE, so that a mismatch does not print both large bodies.
  EXPECT_TRUE(request->Body() == test::LargeBody());

  // One byte below the body's size, so the same download that just succeeded must now fail.
  client.SetOptions({.maxResponseBytes = test::kLargeSize - 1});
  auto capped = client.Get(server.Url("/large"));
  ASSERT_TRUE(Await(client, *capped));
  EXPECT_FALSE(capped->Succeeded());
  EXPECT_NE(capped->Error().find("larger than " + std::to_string(test::kLargeSize - 1) + " bytes"),
            std::string::npos)
      << capped->Error();
}

// Each way a request can fail ends it with an error text naming the call and the fault.
TEST_F(HttpTest, FailuresEndTheRequestWithAnErrorNamingCallAndFault) {
  const std::string closed = "http://127.0.0.1:" + std::to_string(test::ClosedPort()) + "/flags";
  struct Case {
    const char* name;
    // A function rather than a request, so that each request starts only when its turn comes and
    // the time-out case can change the options around its own.
    std::function<std::shared_ptr<HttpRequest>()> make;
    std::string fault;
    // 0 where no HTTP answer came at all.
    long status;
  };
  // The time-out case puts the default options back before the first poll, so a request must keep
  // the limit that held when it was made. The refused case leaves the text after the colon open.
  // The last case has a line break in a header value, which would otherwise begin a second header
  // line; the error names the header.
  const Case cases[] = {
      {"server error", [&] { return client.Get(server.Url("/fail")); },
       "GET " + server.Url("/fail") + ": HTTP status 500", 500},
      {"no key", [&] { return client.Get(server.Url("/flags")); }, "HTTP status 401", 401},
      {"refused", [&] { return client.Get(closed); }, "GET " + closed + ": ", 0},
      {"time-out",
       [&] {
         client.SetOptions({.timeoutSeconds = 0.2});
         auto request = client.Get(server.Url("/slow"));
         client.SetOptions({});
         return request;
       },
       "GET " + server.Url("/slow") + ": no answer within 0.2 s", 0},
      {"not a URL", [&] { return client.Get("flags please"); }, "GET: not a valid URL", 0},
      {"header injection",
       [&] {
         return client.Get(server.Url("/flags"), {{"X-Id", "1\r\nAuthorization: x"}});
       },
       "the value of header \"X-Id\" has a line break", 0},
  };
  for (const Case& c : cases) {
    auto request = c.make();
    ASSERT_TRUE(Await(client, *request)) << c.name;
    EXPECT_FALSE(request->Succeeded()) << c.name;
    EXPECT_EQ(request->Status(), c.status) << c.name;
    EXPECT_NE(request->Error().find(c.fault), std::string::npos)
        << c.name << ": " << request->Error();
  }
  // Failed requests leave the running count just as successful ones do.
  EXPECT_EQ(client.Running(), 0u);
}

TEST_F(HttpTest, AFailedStatusKeepsTheBodyTheServerSent) {
  auto request = client.Get(server.Url("/fail"));
  ASSERT_TRUE(Await(client, *request));
  // A status of 500 makes the request a failure, yet the body stays readable for a caller who
  // wants the server's reason.
  EXPECT_EQ(request->Body(), "boom");
}

TEST_F(HttpTest, NoHeaderValueQueryOrBodyReachesErrorTextsOrTheLog) {
  // Opened before the first request, so that lines logged while requests are made are covered too.
  engine::LogCapture log;
  const std::string secret = "s3cr3t-9f";
  const std::string port = std::to_string(test::ClosedPort());
  // The two requests fail at different stages: the first finds no listener, the second gets a
  // status of 500. Between them the secret sits in the user part of the URL, the query, a header
  // and the body.
  const std::pair<std::shared_ptr<HttpRequest>, const char*> requests[] = {
      {client.Get(
           "http://user:" + secret + "@127.0.0.1:" + port + "/v1/vardata?&device_id=" + secret,
           {{"Authorization", "Api-Key " + secret}}),
       "/v1/vardata"},
      {client.Post(server.Url("/fail?key=" + secret), "{\"api_key\":\"" + secret + "\"}",
                   {{"Authorization", secret}}),
       "/fail"},
  };
  for (const auto& [request, path] : requests) {
    ASSERT_TRUE(Await(client, *request));
    EXPECT_FALSE(request->Succeeded());
    // The path must still be there: an error that dropped the whole URL would hide the secret but
    // no longer tell which call failed.
    EXPECT_NE(request->Error().find(path), std::string::npos) << request->Error();
    EXPECT_EQ(request->Error().find(secret), std::string::npos) << request->Error();
  }
  for (const engine::LogLine& line : log.Lines())
    EXPECT_EQ(line.text.find(secret), std::string::npos) << line.text;
}

TEST(HttpTls, APeerWhoseCertificateCannotBeVerifiedIsRefused) {
  LoopbackServer server(LoopbackServer::Kind::SelfSignedTls);
  HttpClient client;
  auto request = client.Get(server.Url("/flags"), {{"Authorization", "Api-Key test-key"}});
  ASSERT_TRUE(Await(client, *request));
  EXPECT_FALSE(request->Succeeded());
  // The connection is given up over the certificate, before any HTTP status could arrive.
  EXPECT_EQ(request->Status(), 0);
  EXPECT_NE(request->Error().find("certificate"), std::string::npos) << request->Error();
}

TEST(HttpShutdown, RequestsStillRunningEndAsFailures) {
  LoopbackServer server;
  std::shared_ptr<HttpRequest> request;
  {
    // The inner scope destroys the client while the server is still holding its answer back. The
    // shared pointer outside keeps the request alive, so its final state can be read afterwards.
    HttpClient client;
    request = client.Get(server.Url("/slow"));
    client.Poll();
  }
  EXPECT_TRUE(request->IsDone());
  EXPECT_NE(request->Error().find("cancelled"), std::string::npos) << request->Error();
}

// A run without servers never sends a request, and must not map libcurl and the TLS,
// Kerberos and SSH libraries it brings. A fresh process, as other tests load it.
TEST(HttpLoading, CurlIsLoadedByTheFirstRequestAndNotBefore) {
  // In this style the child process starts the test program anew and runs just this test. A plain
  // fork would inherit a libcurl already mapped by earlier tests.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // RTLD_NOLOAD only asks whether the library is already mapped, so the check does not load it.
  // Exit code 3 means that making or polling an idle client loaded it, 4 that Get did not, and 0
  // that both were right. The second look comes before the poll, so Get itself must do the
  // loading; whether its request succeeds does not matter.
  EXPECT_EXIT(
      {
        auto loaded = [] { return dlopen("libcurl.so.4", RTLD_NOW | RTLD_NOLOAD) != nullptr; };
        bool before = false;
        {
          HttpClient idle;
          idle.Poll();
          before = loaded();
        }
        HttpClient client;
        auto request = client.Get("http://127.0.0.1:1/");
        const bool after = loaded();
        client.Poll();
        std::exit(before ? 3 : after ? 0 : 4);
      },
      ::testing::ExitedWithCode(0), "");
}

struct Host : engine::Component {};

// The frame goes on while the server holds the answer back; the routine resumes in a
// frame after the answer came.
TEST(HttpInTheFrame, ARoutineWaitsForItsRequestWithoutHoldingTheFrameUp) {
  LoopbackServer server;
  engine::World world;
  Host& host = world.CreateObject("Host").AddComponent<Host>();
  std::shared_ptr<HttpRequest> request;
  // Frame counts are not negative, so -1 means the routine has not resumed.
  int64_t resumedAt = -1;
  // The lambda is kept in a named variable because a coroutine reaches the captures through the
  // lambda object. Started from a temporary, it would resume with captures that no longer exist.
  auto body = [&]() -> engine::Routine {
    request = engine::Http(world).Get(server.Url("/slow"));
    co_await engine::WaitFor{*request};
    resumedAt = world.GetClock().FrameCount();
  };
  host.StartRoutine(body());
  // Half a second of game time, run without pauses. The server keeps "/slow" waiting until
  // Release, so the request cannot end here however long the frames take.
  for (int i = 0; i < 30; ++i) world.Frame(1.0 / 60.0);
  EXPECT_FALSE(request->IsDone());
  EXPECT_EQ(resumedAt, -1);

  server.Release();
  // The limit is in real time, since the answer travels in real time while the frames only advance
  // the world's clock.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (resumedAt < 0 && std::chrono::steady_clock::now() < deadline) {
    world.Frame(1.0 / 60.0);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(request->Succeeded()) << request->Error();
  EXPECT_EQ(request->Body(), "late");
  // Thirty frames had passed before the release, so the routine must have resumed in a later one.
  EXPECT_GT(resumedAt, 30);
  // The client is a system of the world, which is why running frames was enough to bring the
  // request to its end.
  EXPECT_EQ(&engine::Http(world), world.GetSystem<HttpClient>());
}

// The world's client follows what the device reports: with no connection a request
// fails at once and nothing is sent; with one back it goes.
TEST(HttpInTheFrame, WhileTheDeviceHasNoConnectionTheWorldsClientSendsNothing) {
  LoopbackServer server;
  engine::World world;
  engine::Device(world).SetForcedOffline(true);
  auto offline = engine::Http(world).Post(server.Url("/echo"), "sent?");
  // Done without a single poll: the refusal happens inside Post.
  EXPECT_TRUE(offline->IsDone());
  EXPECT_EQ(offline->Error(),
            "POST " + server.Url("/echo") + ": the device has no network connection");
  EXPECT_EQ(engine::Http(world).Running(), 0u);

  // Simulated first, so the machine's own network is never read.
  engine::Device(world).SetSimulatedReachability(engine::Reachability::LocalNetwork);
  engine::Device(world).SetForcedOffline(false);
  auto online = engine::Http(world).Post(server.Url("/echo"), "sent");
  ASSERT_TRUE(Await(engine::Http(world), *online));
  EXPECT_TRUE(online->Succeeded()) << online->Error();
  // The two bodies differ, so this echo cannot stem from the earlier refused request.
  EXPECT_EQ(online->Body(), "sent");
}

TEST(HttpOptions, TheTimeOutComesFromTheSettingsOrStaysAtFifteenSeconds) {
  struct Case {
    const char* text;  // nullptr: not set
    double seconds;
    bool warns;
  };
  // Zero, negative and non-numeric values each give a warning and leave 15 seconds in force; a
  // missing setting gives the same 15 without a warning.
  const Case cases[] = {
      {nullptr, 15.0, false}, {"2.5", 2.5, false}, {"30", 30.0, false},
      {"0", 15.0, true},      {"-1", 15.0, true},  {"soon", 15.0, true},
  };
  for (const Case& c : cases) {
    engine::Settings settings;
    if (c.text) settings.Set("http.timeout_seconds", c.text);
    engine::LogCapture log;
    // A new world for each case, because the client is kept by its world and would carry over the
    // options of the case before.
    engine::World world;
    EXPECT_EQ(engine::Http(world, settings).Options().timeoutSeconds, c.seconds) << c.text;
    EXPECT_EQ(log.Contains(engine::LogLevel::Warning, "http.timeout_seconds"), c.warns) << c.text;
  }
}

TEST(ServiceUrl, AHostWithoutASchemeMeansHttps) {
  EXPECT_EQ(engine::ServiceUrl("api.example.net", "/v1/vardata?&device_id=d1"),
            "https://api.example.net/v1/vardata?&device_id=d1");
  // A scheme already given is kept, and the slash ending the host and the one opening the path
  // become a single slash.
  EXPECT_EQ(engine::ServiceUrl("http://127.0.0.1:8080/", "/2/httpapi"),
            "http://127.0.0.1:8080/2/httpapi");
}

}  // namespace
