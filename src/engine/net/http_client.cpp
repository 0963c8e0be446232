#include "engine/net/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>

#include "engine/device/device_facts.h"
#include "engine/log.h"
#include "engine/net/curl_transfer.h"
#include "engine/number_text.h"
#include "engine/settings_keys.h"
#include "engine/world.h"

namespace engine {

struct HttpClient::Transfer {
  std::shared_ptr<HttpRequest> request;
  std::unique_ptr<CurlTransfer> curl;
};

HttpOptions HttpOptions::FromSettings(const Settings& settings) {
  HttpOptions options;
  const std::string text = setting::Value(settings, setting::kHttpTimeoutSeconds);
  double seconds = 0;
  auto [end, ec] = ParseFloating(text.data(), text.data() + text.size(), seconds);
  if (ec == std::errc() && end == text.data() + text.size() && std::isfinite(seconds) &&
      seconds > 0) {
    options.timeoutSeconds = seconds;
  } else {
    Log::Warning("settings: " + std::string(setting::kHttpTimeoutSeconds.name) +
                 " must be a positive number of seconds, not '" + text + "'; using " +
                 std::string(setting::kHttpTimeoutSeconds.fallback));
  }
  options.caFile = setting::Value(settings, setting::kHttpCaFile);
  if (!options.caFile.empty() && !std::ifstream(options.caFile))
    Log::Error("settings: " + std::string(setting::kHttpCaFile.name) + " names '" + options.caFile +
               "', which cannot be read; every https request will fail");
  return options;
}

// libcurl is loaded by its first call (engine/net/curl_loader.cpp), so the multi handle
// waits for the first request: a run that never sends one never maps curl and its TLS,
// Kerberos and SSH libraries (several MiB).
HttpClient::HttpClient(HttpOptions options) : options_(options) {}

bool HttpClient::StartCurl() {
  if (!multi_) multi_ = curl_multi_init();
  return multi_ != nullptr;
}

HttpClient::~HttpClient() {
  for (auto& transfer : transfers_) {
    curl_multi_remove_handle(multi_, transfer->curl->Easy());
    transfer->request->error_ =
        transfer->curl->What() + ": cancelled, the HTTP client was shut down";
    transfer->request->done_ = true;
  }
  transfers_.clear();
  if (multi_) curl_multi_cleanup(multi_);
}

void HttpClient::SetOptions(const HttpOptions& options) {
  options_ = options;
}

std::shared_ptr<HttpRequest> HttpClient::Get(const std::string& url,
                                             const std::vector<HttpHeader>& headers,
                                             size_t maxResponseBytes) {
  return Start({"GET", url, {}, headers, maxResponseBytes, false});
}

std::shared_ptr<HttpRequest> HttpClient::Post(const std::string& url, std::string body,
                                              const std::vector<HttpHeader>& headers,
                                              size_t maxResponseBytes) {
  return Start({"POST", url, std::move(body), headers, maxResponseBytes, false});
}

std::shared_ptr<HttpRequest> HttpClient::PostOnce(const std::string& url, std::string body,
                                                  const std::vector<HttpHeader>& headers) {
  return Start({"POST", url, std::move(body), headers, 0, true});
}

void HttpClient::Tell(const HttpRequest& request) const {
  for (const Watcher& watcher : watchers_) watcher(request);
}

std::shared_ptr<HttpRequest> HttpClient::Start(CurlTransfer::Call call) {
  auto request = std::make_shared<HttpRequest>();
  request->method_ = call.method;
  request->id_ = nextId_++;
  const bool offline = offline_ && offline_();
  auto transfer = std::make_unique<Transfer>();
  transfer->request = request;
  transfer->curl = CurlTransfer::Make(std::move(call), options_);
  CurlTransfer& curl = *transfer->curl;
  request->address_ = curl.Address();
  std::string refusal = curl.Error();
  // As a device without a connection would fail it, at once.
  if (refusal.empty() && offline) refusal = curl.What() + ": the device has no network connection";
  if (refusal.empty() && (!StartCurl() || curl_multi_add_handle(multi_, curl.Easy()) != CURLM_OK))
    refusal = curl.What() + ": cannot be started";
  if (!refusal.empty()) {
    request->error_ = refusal;
    request->done_ = true;
    Tell(*request);
    return request;
  }
  curl_easy_setopt(curl.Easy(), CURLOPT_PRIVATE, transfer.get());
  transfers_.push_back(std::move(transfer));
  Tell(*request);
  return request;
}

void HttpClient::Poll() {
  if (transfers_.empty()) return;
  int running = 0;
  curl_multi_perform(multi_, &running);
  int queued = 0;
  while (CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
    if (message->msg != CURLMSG_DONE) continue;
    const CURLcode code = message->data.result;
    Transfer* transfer = nullptr;
    curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
    Finish(*transfer, code);
  }
}

void HttpClient::Finish(Transfer& transfer, int code) {
  HttpRequest& request = *transfer.request;
  CurlTransfer& curl = *transfer.curl;
  curl.Finish(code);
  request.status_ = curl.Status();
  request.error_ = curl.Error();
  request.body_ = std::move(curl.Body());
  request.done_ = true;

  curl_multi_remove_handle(multi_, curl.Easy());
  const std::shared_ptr<HttpRequest> keep = transfer.request;
  auto it = std::find_if(transfers_.begin(), transfers_.end(),
                         [&](const auto& t) { return t.get() == &transfer; });
  transfers_.erase(it);
  Tell(*keep);
}

HttpClient& Http(World& world) {
  if (HttpClient* client = world.GetSystem<HttpClient>()) return *client;
  HttpClient& client = world.AddSystem<HttpClient>();
  world.SetStage(StageSlot::Network, &client);
  // What the device last reported, as the network checker hears it; never a fresh look
  // at the machine, which a request needs no more than the check does.
  client.SetOfflineCheck([&world] {
    const std::optional<Reachability> last = Device(world).LastAnswer();
    return last && *last == Reachability::None;
  });
  return client;
}

HttpClient& Http(World& world, const Settings& settings) {
  HttpClient& client = Http(world);
  client.SetOptions(HttpOptions::FromSettings(settings));
  return client;
}

std::string ServiceUrl(std::string_view host, std::string_view pathAndQuery) {
  std::string url(host);
  if (url.find("://") == std::string::npos) url = "https://" + url;
  while (!url.empty() && url.back() == '/') url.pop_back();
  return url + std::string(pathAndQuery);
}

}  // namespace engine
