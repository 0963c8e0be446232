#include "engine/net/curl_transfer.h"

#include <curl/curl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>

#include "engine/net/url.h"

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

std::unique_ptr<CurlTransfer> CurlTransfer::Make(Call call, const HttpOptions& options) {
  std::unique_ptr<CurlTransfer> t(new CurlTransfer);
  const UrlCheck check = CheckUrl(call.url);
  t->address_ = check.address;
  t->what_ = std::string(call.method) + (check.address.empty() ? "" : " " + check.address);
  std::string refusal = check.refusal;
  const std::vector<HttpHeader>& headers = call.headers;
  for (const HttpHeader& header : headers)
    if (refusal.empty()) refusal = CheckHeader(header);
  if (refusal.empty()) {
    InitCurlOnce();
    if (!(t->easy_ = curl_easy_init())) refusal = "out of memory";
  }
  if (!refusal.empty()) {
    t->error_ = t->what_ + ": " + refusal;
    return t;
  }

  CURL* easy = t->easy_;
  curl_slist* list = nullptr;
  for (const HttpHeader& header : headers)
    list = curl_slist_append(list, (header.name + ": " + header.value).c_str());
  // Without this curl holds a large body back for a second, waiting for a "continue".
  list = curl_slist_append(list, "Expect:");
  t->headers_ = list;
  t->maxBytes_ = call.maxResponseBytes ? std::min(call.maxResponseBytes, options.maxResponseBytes)
                                       : options.maxResponseBytes;
  t->timeoutSeconds_ = options.timeoutSeconds;
  t->sent_ = std::move(call.body);
  t->curlError_ = std::make_unique<char[]>(CURL_ERROR_SIZE);
  t->curlError_[0] = '\0';

  curl_easy_setopt(easy, CURLOPT_URL, call.url.c_str());
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, list);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t->curlError_.get());
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &CurlTransfer::Receive);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, t.get());
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS,
                   std::max(1L, std::lround(options.timeoutSeconds * 1000.0)));
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
  // Plain http was allowed for the first address only because it is loopback; a
  // redirect could send the request (and its key) anywhere.
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  if (!options.caFile.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, options.caFile.c_str());
  curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(easy, CURLOPT_USERAGENT, "Dockside");
  if (call.once) {
    // A connection kept from an earlier request may turn out closed only once this one
    // is written to it; curl then sends it again on a new one, unasked.
    curl_easy_setopt(easy, CURLOPT_FRESH_CONNECT, 1L);
    curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
  }
  if (std::string_view(call.method) == "POST") {
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, t->sent_.data());
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->sent_.size()));
  }
  return t;
}

CurlTransfer::~CurlTransfer() {
  if (easy_) curl_easy_cleanup(static_cast<CURL*>(easy_));
  curl_slist_free_all(static_cast<curl_slist*>(headers_));
}

size_t CurlTransfer::Receive(char* data, size_t size, size_t count, void* self) {
  auto* t = static_cast<CurlTransfer*>(self);
  const size_t bytes = size * count;
  if (t->received_.size() + bytes > t->maxBytes_) {
    t->tooLarge_ = true;
    return 0;  // ends the transfer
  }
  t->received_.append(data, bytes);
  return bytes;
}

void CurlTransfer::Finish(int code) {
  curl_easy_getinfo(static_cast<CURL*>(easy_), CURLINFO_RESPONSE_CODE, &status_);
  const auto result = static_cast<CURLcode>(code);
  answered_ = result == CURLE_OK && !tooLarge_;
  if (tooLarge_) {
    error_ = what_ + ": the answer is larger than " + std::to_string(maxBytes_) + " bytes";
  } else if (result == CURLE_OPERATION_TIMEDOUT) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%g", timeoutSeconds_);
    error_ = what_ + ": no answer within " + seconds + " s";
  } else if (result != CURLE_OK) {
    error_ = what_ + ": " + (curlError_[0] ? curlError_.get() : curl_easy_strerror(result));
  } else if (status_ < 200 || status_ > 299) {
    error_ = what_ + ": HTTP status " + std::to_string(status_);
  }
}

}  // namespace engine
