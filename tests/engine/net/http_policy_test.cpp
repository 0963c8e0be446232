// Which addresses the client talks to, how it trusts a private authority, and what a
// watcher sees.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/log.h"
#include "engine/net/http_client.h"
#include "engine/net/url.h"
#include "loopback_server.h"
#include "support/tls_server.h"

namespace {

using engine::HttpClient;
using engine::HttpRequest;

// Polls the client until the request is done, for at most ten seconds, so a request that hangs
// fails the test and does not stop the run. The client must be the one that made the request,
// since polling another would not bring it forward. A request refused at once is already done and
// skips the loop.
bool AwaitAnswer(HttpClient& client, const HttpRequest& request) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!request.IsDone() && std::chrono::steady_clock::now() < deadline) {
    client.Poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return request.IsDone();
}

TEST(UrlEncode, EveryByteButTheUnreservedOnesIsEncoded) {
  // Encoding works on bytes, so the accented letter gives two groups, %C3%A9. The string with a
  // zero byte is built with its length, or it would end before the x. A percent sign is encoded
  // like any other byte: "%41+" becomes "%2541%2B", not a decoded A.
  const std::pair<std::string, std::string> cases[] = {
      {"abcXYZ019-._~", "abcXYZ019-._~"}, {"a b&c=d?e#f/g", "a%20b%26c%3Dd%3Fe%23f%2Fg"},
      {"\"\\\r\n\t", "%22%5C%0D%0A%09"},  {"d\xC3\xA9vice", "d%C3%A9vice"},
      {std::string("\0x", 2), "%00x"},    {"%41+", "%2541%2B"},
  };
  for (const auto& [text, encoded] : cases) EXPECT_EQ(engine::UrlEncode(text), encoded) << text;
}

TEST(CheckUrl, HttpsToAnyonePlainHttpOnlyToLoopbackNothingElse) {
  struct Case {
    const char* url;
    bool allowed;
    const char* address;
  };
  const Case cases[] = {
      {"https://api.example.net/v1/vardata?&device_id=x", true,
       "https://api.example.net/v1/vardata"},
      {"https://user:pw@api.example.net:8443/p?q#f", true, "https://api.example.net:8443/p"},
      {"http://127.0.0.1:9/x", true, "http://127.0.0.1:9/x"},
      {"http://127.8.9.10/x", true, "http://127.8.9.10/x"},
      {"http://[::1]:9/x", true, "http://[::1]:9/x"},
      {"http://api.example.net/x", false, "http://api.example.net/x"},
      {"http://localhost/x", false, "http://localhost/x"},
      {"http://10.0.0.1/x", false, "http://10.0.0.1/x"},
      {"http://128.0.0.1/x", false, "http://128.0.0.1/x"},
      {"ftp://127.0.0.1/x", false, "ftp://127.0.0.1/x"},
      {"file:///etc/passwd", false, "file:///etc/passwd"},
      {"no url at all", false, ""},
  };
  for (const Case& c : cases) {
    const engine::UrlCheck check = engine::CheckUrl(c.url);
    // An empty refusal means the URL is allowed.
    EXPECT_EQ(check.refusal.empty(), c.allowed) << c.url << ": " << check.refusal;
    EXPECT_EQ(check.address, c.address) << c.url;
  }
}

// Refused URLs never reach curl, so nothing leaves the machine.
TEST(HttpPolicy, ARefusedUrlFailsAtOnceNamingTheReason) {
  HttpClient client;
  auto plain = client.Get("http://api.example.net/v1/vardata?&device_id=secret-id");
  // Done without a single Poll: the refusal is decided inside Get, so a caller must be ready for a
  // request that has ended before it is returned.
  EXPECT_TRUE(plain->IsDone());
  // Comparing the whole text also shows that the query, device_id included, is left out of it.
  EXPECT_EQ(plain->Error(),
            "GET http://api.example.net/v1/vardata: plain http is only for a loopback address; "
            "use https");
  auto file = client.Post("file:///etc/passwd", "x");
  EXPECT_TRUE(file->IsDone());
  EXPECT_NE(file->Error().find("is not https"), std::string::npos) << file->Error();
  EXPECT_EQ(client.Running(), 0u);
}

struct TlsPolicyTest : ::testing::Test {
  // Declaration order matters: the authority is built first because the server takes it and the
  // client takes its certificate file. Destruction runs the other way, so the client goes before
  // the servers it talks to.
  test::TestCa ca;
  test::TlsServer server{ca};
  test::LoopbackServer plain;
  HttpClient client{{.caFile = ca.CertFile()}};

  // Routes are added before Start, so no request can meet a server that lacks them. The redirect
  // targets are built when a request arrives, by which time the server is running.
  void SetUp() override {
    server.Routes().Get("/hello", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("hello", "text/plain");
    });
    server.Routes().Get("/to-https", [this](const httplib::Request&, httplib::Response& res) {
      res.set_redirect(server.Url("/hello"));
    });
    server.Routes().Get("/to-http", [this](const httplib::Request&, httplib::Response& res) {
      res.set_redirect(plain.Url("/fail"));
    });
    server.Start();
  }
};

TEST_F(TlsPolicyTest, APeerCertifiedByTheCaFileIsTrustedAndOnlyWithIt) {
  auto trusted = client.Get(server.Url("/hello"));
  ASSERT_TRUE(AwaitAnswer(client, *trusted));
  EXPECT_TRUE(trusted->Succeeded()) << trusted->Error();
  EXPECT_EQ(trusted->Body(), "hello");

  // A client with default options is the control: the same URL fails on it, which shows that the
  // CA file is what made the first request succeed.
  HttpClient system;  // the system's bundle knows nothing of the test authority
  auto untrusted = system.Get(server.Url("/hello"));
  ASSERT_TRUE(AwaitAnswer(system, *untrusted));
  EXPECT_FALSE(untrusted->Succeeded());
  EXPECT_NE(untrusted->Error().find("certificate"), std::string::npos) << untrusted->Error();
}

TEST_F(TlsPolicyTest, RedirectsAreFollowedToHttpsAndNeverToPlainHttp) {
  auto https = client.Get(server.Url("/to-https"));
  ASSERT_TRUE(AwaitAnswer(client, *https));
  EXPECT_TRUE(https->Succeeded()) << https->Error();
  EXPECT_EQ(https->Body(), "hello");

  auto http = client.Get(server.Url("/to-http"));
  ASSERT_TRUE(AwaitAnswer(client, *http));
  EXPECT_FALSE(http->Succeeded());
  // That text is the answer the plain server gives for /fail, so finding it here would mean the
  // redirect had been followed.
  EXPECT_NE(http->Body(), "boom");  // the plain server was never asked
  // The error names the URL that was asked for, not the redirect's target.
  EXPECT_NE(http->Error().find("GET " + server.Url("/to-http") + ": "), std::string::npos)
      << http->Error();
}

TEST(HttpOptions, TheCaFileComesFromTheSettingsAndAnUnreadableOneIsLogged) {
  engine::Settings settings;
  settings.Set("http.ca_file", "/nonexistent/ca.pem");
  // The file is looked at while the options are read, so the capture has to be in place first. The
  // path is kept in the options even though it cannot be read.
  engine::LogCapture log;
  EXPECT_EQ(engine::HttpOptions::FromSettings(settings).caFile, "/nonexistent/ca.pem");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "http.ca_file"));
}

TEST_F(TlsPolicyTest, AWatcherSeesEachRequestStartAndEndAndACapPerRequest) {
  std::vector<std::string> seen;
  client.Watch([&](const HttpRequest& r) {
    seen.push_back(std::to_string(r.Id()) + " " + r.Method() + " " + r.Address() +
                   (r.IsDone() ? " done " + std::to_string(r.Status()) : " started"));
  });
  // The cap of 4 applies to this request alone; "hello" has 5 bytes and goes over it by one.
  auto capped = client.Get(server.Url("/hello?device_id=x"), {}, 4);
  auto refused = client.Get("http://api.example.net/x");
  ASSERT_TRUE(AwaitAnswer(client, *capped));
  EXPECT_NE(capped->Error().find("larger than 4 bytes"), std::string::npos) << capped->Error();
  const std::string id = std::to_string(capped->Id());
  // The refused request ends inside Get, so it has no start line and falls between the other's
  // start and end. Status 0 means no answer came. The capped one reports 200 although it failed,
  // since the status arrived before the body grew too long.
  const std::vector<std::string> expected = {
      id + " GET " + server.Url("/hello") + " started",
      std::to_string(refused->Id()) + " GET http://api.example.net/x done 0",
      id + " GET " + server.Url("/hello") + " done 200",
  };
  EXPECT_EQ(seen, expected);
  EXPECT_NE(capped->Id(), refused->Id());
}

}  // namespace
