// The desktop's transport of the HTTP client: libcurl's multi interface, every handle
// made by CurlTransfer.

#include <curl/curl.h>

#include <algorithm>

#include "engine/net/curl_transfer.h"
#include "engine/net/http_client.h"

namespace engine {

struct HttpClient::Transfer {
  std::shared_ptr<HttpRequest> request;
  std::unique_ptr<CurlTransfer> curl;
};

// libcurl is loaded by its first call (engine/net/curl_loader.cpp), so the multi handle
// waits for the first request: a run that never sends one never maps curl and its TLS,
// Kerberos and SSH libraries (several MiB).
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

std::shared_ptr<HttpRequest> HttpClient::Start(HttpCall call) {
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

bool HttpUsesCaFile() {
  return true;
}

}  // namespace engine
