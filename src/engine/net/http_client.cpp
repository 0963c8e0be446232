#include "engine/net/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <mutex>

#include "engine/log.h"
#include "engine/net/url.h"
#include "engine/number_text.h"
#include "engine/settings_keys.h"
#include "engine/world.h"

namespace engine {
namespace {

constexpr long kMaxRedirects = 5;

void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// A header that would break the request apart (a line break) or is no header at all.
std::string CheckHeader(const HttpHeader& header) {
  auto breaks = [](const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; };
  if (header.name.empty() || breaks(header.name) ||
      header.name.find_first_of(": \t") != std::string::npos)
    return "a header name is not valid";
  if (breaks(header.value)) return "the value of header \"" + header.name + "\" has a line break";
  return {};
}

}  // namespace

struct HttpClient::Transfer {
  std::shared_ptr<HttpRequest> request;
  std::string what;  // "GET https://host/path", for error texts
  std::string body;  // what a POST sends; curl reads it from here
  curl_slist* headers = nullptr;
  CURL* easy = nullptr;
  size_t maxBytes = 0;
  double timeoutSeconds = 0;
  bool tooLarge = false;
  char error[CURL_ERROR_SIZE] = {};

  static size_t Receive(char* data, size_t size, size_t count, void* self) {
    auto* t = static_cast<Transfer*>(self);
    const size_t bytes = size * count;
    std::string& body = t->request->body_;
    if (body.size() + bytes > t->maxBytes) {
      t->tooLarge = true;
      return 0;  // ends the transfer
    }
    body.append(data, bytes);
    return bytes;
  }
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
  if (!multi_) {
    InitCurlOnce();
    multi_ = curl_multi_init();
  }
  return multi_ != nullptr;
}

HttpClient::~HttpClient() {
  for (auto& transfer : transfers_) {
    curl_multi_remove_handle(multi_, transfer->easy);
    curl_easy_cleanup(transfer->easy);
    curl_slist_free_all(transfer->headers);
    transfer->request->error_ = transfer->what + ": cancelled, the HTTP client was shut down";
    transfer->request->done_ = true;
  }
  if (multi_) curl_multi_cleanup(multi_);
}

void HttpClient::SetOptions(const HttpOptions& options) {
  options_ = options;
}

std::shared_ptr<HttpRequest> HttpClient::Get(const std::string& url,
                                             const std::vector<HttpHeader>& headers,
                                             size_t maxResponseBytes) {
  return Start("GET", url, {}, headers, maxResponseBytes);
}

std::shared_ptr<HttpRequest> HttpClient::Post(const std::string& url, std::string body,
                                              const std::vector<HttpHeader>& headers,
                                              size_t maxResponseBytes) {
  return Start("POST", url, std::move(body), headers, maxResponseBytes);
}

void HttpClient::Tell(const HttpRequest& request) const {
  for (const Watcher& watcher : watchers_) watcher(request);
}

std::shared_ptr<HttpRequest> HttpClient::Start(const char* method, const std::string& url,
                                               std::string body,
                                               const std::vector<HttpHeader>& headers,
                                               size_t maxBytes) {
  auto request = std::make_shared<HttpRequest>();
  request->method_ = method;
  request->id_ = nextId_++;
  const UrlCheck check = CheckUrl(url);
  request->address_ = check.address;
  std::string refusal = check.refusal;
  auto transfer = std::make_unique<Transfer>();
  transfer->request = request;
  transfer->what = std::string(method) + (check.address.empty() ? "" : " " + check.address);
  for (const HttpHeader& header : headers)
    if (refusal.empty()) refusal = CheckHeader(header);
  if (refusal.empty() && (!StartCurl() || !(transfer->easy = curl_easy_init())))
    refusal = "out of memory";
  if (!refusal.empty()) {
    request->error_ = transfer->what + ": " + refusal;
    request->done_ = true;
    Tell(*request);
    return request;
  }

  CURL* easy = transfer->easy;
  for (const HttpHeader& header : headers)
    transfer->headers =
        curl_slist_append(transfer->headers, (header.name + ": " + header.value).c_str());
  // Without this curl holds a large body back for a second, waiting for a "continue".
  transfer->headers = curl_slist_append(transfer->headers, "Expect:");
  transfer->maxBytes =
      maxBytes ? std::min(maxBytes, options_.maxResponseBytes) : options_.maxResponseBytes;
  transfer->timeoutSeconds = options_.timeoutSeconds;
  transfer->body = std::move(body);

  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);
  curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->error);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::Receive);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS,
                   std::max(1L, std::lround(options_.timeoutSeconds * 1000.0)));
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
  // Plain http was allowed for the first address only because it is loopback; a
  // redirect could send the request (and its key) anywhere.
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  if (!options_.caFile.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, options_.caFile.c_str());
  curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(easy, CURLOPT_USERAGENT, "Dockside");
  if (request->method_ == "POST") {
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, transfer->body.data());
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                     static_cast<curl_off_t>(transfer->body.size()));
  }
  if (curl_multi_add_handle(multi_, easy) != CURLM_OK) {
    request->error_ = transfer->what + ": cannot be started";
    request->done_ = true;
    curl_easy_cleanup(easy);
    curl_slist_free_all(transfer->headers);
    Tell(*request);
    return request;
  }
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
  curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &request.status_);
  const auto result = static_cast<CURLcode>(code);
  if (transfer.tooLarge) {
    request.error_ = transfer.what + ": the answer is larger than " +
                     std::to_string(transfer.maxBytes) + " bytes";
  } else if (result == CURLE_OPERATION_TIMEDOUT) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%g", transfer.timeoutSeconds);
    request.error_ = transfer.what + ": no answer within " + seconds + " s";
  } else if (result != CURLE_OK) {
    request.error_ =
        transfer.what + ": " + (transfer.error[0] ? transfer.error : curl_easy_strerror(result));
  } else if (request.status_ < 200 || request.status_ > 299) {
    request.error_ = transfer.what + ": HTTP status " + std::to_string(request.status_);
  }
  request.done_ = true;

  curl_multi_remove_handle(multi_, transfer.easy);
  curl_easy_cleanup(transfer.easy);
  curl_slist_free_all(transfer.headers);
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
