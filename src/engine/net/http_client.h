#pragma once
// HTTP on libcurl's multi interface. A request starts when it is made and is advanced
// once a frame, in the network step before routines, without ever blocking the loop.
// A routine waits for one with WaitFor:
//
//   auto request = Http(world).Get(url, {{"Authorization", "Api-Key " + key}});
//   co_await WaitFor{*request};
//   if (request->Succeeded()) Apply(request->Body()); else Log::Error(request->Error());
//
// - Success is a 2xx status with the whole body buffered; anything else is a failure
//   whose error text names the method, the address without its query, and the fault.
// - https to anyone; plain http only to a loopback address (127.0.0.0/8, ::1); any other
//   URL is refused before anything is sent.
// - TLS peers are always verified, against the system's CA bundle or the one file the
//   setting "http.ca_file" names; redirects are followed (at most 5, to https only).
// - Every request has a time-out (setting "http.timeout_seconds", 15 s unless set) and
//   a cap on the size of the answer.
// - Header values and bodies never appear in the log or in error texts: they carry keys.
// - While the device reports no connection (Device(world), as the network checker hears
//   it) every request fails at once, as it would on a device without one.
// The rules are engine/net/request_rules.h and engine/net/url.h, which every transport
// keeps: libcurl on the desktop (engine/net/curl_client.cpp, its handles made as the
// analytics uploader's are, engine/net/curl_transfer.h), the browser's fetch in the page
// (src/platform/web/fetch_client.cpp), where the browser decides which certificates it
// trusts and "http.ca_file" has no effect.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/frame_stage.h"
#include "engine/net/http_options.h"
#include "engine/net/request_rules.h"
#include "engine/routine.h"
#include "engine/settings.h"

namespace engine {

class World;

class HttpRequest final : public AsyncRequest {
 public:
  bool IsDone() const override { return done_; }
  bool Succeeded() const { return done_ && error_.empty(); }
  // The answer's status, or 0 while none has come (or none ever came).
  long Status() const { return status_; }
  // The answer's body; kept for failed statuses too.
  const std::string& Body() const { return body_; }
  // Empty unless the request has failed.
  const std::string& Error() const { return error_; }
  const std::string& Method() const { return method_; }
  // The address without user info or query ("https://host:port/path"), as errors show it.
  const std::string& Address() const { return address_; }
  // Distinct for every request of a run.
  uint64_t Id() const { return id_; }

 private:
  friend class HttpClient;
  std::string method_;
  std::string address_;
  uint64_t id_ = 0;
  std::string body_;
  std::string error_;
  long status_ = 0;
  bool done_ = false;
};

class HttpClient final : public FrameStage {
 public:
  explicit HttpClient(HttpOptions options = {});
  // Requests still running end as failures.
  ~HttpClient() override;
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // `maxResponseBytes` caps this answer below the client's cap; 0 keeps the client's.
  std::shared_ptr<HttpRequest> Get(const std::string& url,
                                   const std::vector<HttpHeader>& headers = {},
                                   size_t maxResponseBytes = 0);
  // `body` goes out as it is (raw bytes, normally UTF-8 text).
  std::shared_ptr<HttpRequest> Post(const std::string& url, std::string body,
                                    const std::vector<HttpHeader>& headers = {},
                                    size_t maxResponseBytes = 0);

  // Never sent twice, not even by curl over a kept-alive connection found closed: for
  // what the server must not see twice (an exposure event). A failure may mean it
  // arrived; the caller never sends it again.
  std::shared_ptr<HttpRequest> PostOnce(const std::string& url, std::string body,
                                        const std::vector<HttpHeader>& headers = {});

  // Called when a request starts (not yet done) and when it ends (done); a request
  // refused before sending is seen once, done. For reports and tests.
  using Watcher = std::function<void(const HttpRequest&)>;
  void Watch(Watcher watcher) { watchers_.push_back(std::move(watcher)); }

  // Moves every running request on as far as it can go without waiting, and completes
  // those that have finished.
  void Poll();
  void Step(World&) override { Poll(); }

  size_t Running() const { return transfers_.size(); }
  // Applies to requests made from now on.
  void SetOptions(const HttpOptions& options);
  // True while the device has no connection: requests made then fail at once. The
  // world's client (Http(world)) asks the world's device.
  void SetOfflineCheck(std::function<bool()> offline) { offline_ = std::move(offline); }
  const HttpOptions& Options() const { return options_; }

 private:
  struct Transfer;
  std::shared_ptr<HttpRequest> Start(HttpCall call);
  void Finish(Transfer& transfer, int code);
  void Tell(const HttpRequest& request) const;
  // Makes the multi handle on first use; false when curl cannot make one (the desktop's).
  bool StartCurl();

  HttpOptions options_;
  std::function<bool()> offline_;
  std::vector<Watcher> watchers_;
  uint64_t nextId_ = 1;
  void* multi_ = nullptr;  // CURLM* on the desktop
  std::vector<std::unique_ptr<Transfer>> transfers_;
};

// Whether the transport checks TLS peers against "http.ca_file" (not the browser's).
bool HttpUsesCaFile();

// The world's client, put into the network step of the frame the first time it is asked
// for; it fails requests while the world's device reports no connection.
HttpClient& Http(World& world);
// The same, its options now taken from the settings (the run's start-up calls this once).
HttpClient& Http(World& world, const Settings& settings);

// The address of a service path: a host without a scheme means https
// ("api.example.net" + "/v1/x" -> "https://api.example.net/v1/x").
std::string ServiceUrl(std::string_view host, std::string_view pathAndQuery);

}  // namespace engine
