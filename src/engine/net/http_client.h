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
// - TLS peers are always verified; redirects are followed (at most 5, http and https).
// - Every request has a time-out (setting "http.timeout_seconds", 15 s unless set) and
//   a cap on the size of the answer.
// - Header values and bodies never appear in the log or in error texts: they carry keys.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/frame_stage.h"
#include "engine/routine.h"
#include "engine/settings.h"

namespace engine {

class World;

struct HttpHeader {
  std::string name;
  std::string value;
};

struct HttpOptions {
  double timeoutSeconds = 15.0;
  size_t maxResponseBytes = size_t{32} << 20;

  // The time-out from the settings; a value that is not a positive number of seconds
  // is logged as a warning and the default kept.
  static HttpOptions FromSettings(const Settings& settings);
};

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

 private:
  friend class HttpClient;
  std::string method_;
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

  std::shared_ptr<HttpRequest> Get(const std::string& url,
                                   const std::vector<HttpHeader>& headers = {});
  // `body` goes out as it is (raw bytes, normally UTF-8 text).
  std::shared_ptr<HttpRequest> Post(const std::string& url, std::string body,
                                    const std::vector<HttpHeader>& headers = {});

  // Moves every running request on as far as it can go without waiting, and completes
  // those that have finished.
  void Poll();
  void Step(World&) override { Poll(); }

  size_t Running() const { return transfers_.size(); }
  // Applies to requests made from now on.
  void SetOptions(const HttpOptions& options);
  const HttpOptions& Options() const { return options_; }

 private:
  struct Transfer;
  std::shared_ptr<HttpRequest> Start(const char* method, const std::string& url, std::string body,
                                     const std::vector<HttpHeader>& headers);
  void Finish(Transfer& transfer, int code);

  HttpOptions options_;
  void* multi_ = nullptr;  // CURLM*
  std::vector<std::unique_ptr<Transfer>> transfers_;
};

// The world's client, put into the network step of the frame the first time it is asked for.
HttpClient& Http(World& world);
// The same, its options now taken from the settings (the run's start-up calls this once).
HttpClient& Http(World& world, const Settings& settings);

// The address of a service path: a host without a scheme means https
// ("api.example.net" + "/v1/x" -> "https://api.example.net/v1/x").
std::string ServiceUrl(std::string_view host, std::string_view pathAndQuery);

}  // namespace engine
