/*
 * Turns an HttpCall into a configured libcurl handle and, once that handle has run, its outcome
 * into a status, a body and an error text. Make checks the address and headers before it touches
 * curl. While the caller drives the handle, Receive gathers the answer in the object itself, so a
 * transfer must stay alive until its handle stops running. Finish comes last, because it reads
 * what Receive and curl left behind.
 */
#include "engine/net/curl_transfer.h"

#include <curl/curl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>

#include "engine/net/request_rules.h"
#include "engine/net/url.h"

namespace engine {
namespace {

constexpr long kMaxRedirects = 5;

// Transfers may be made on several threads at once; call_once lets one of them initialise while
// the others wait for it.
void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

std::unique_ptr<CurlTransfer> CurlTransfer::Make(Call call, const HttpOptions& options) {
  std::unique_ptr<CurlTransfer> t(new CurlTransfer);
  const UrlCheck check = CheckUrl(call.url);
  t->address_ = check.address;
  t->what_ = RequestName(call.method, check.address);
  std::string refusal = check.refusal;
  const std::vector<HttpHeader>& headers = call.headers;
  // The first refusal wins: a bad address hides bad headers, and a bad header hides later ones.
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
  // curl keeps only a pointer to this list, so the transfer holds it until its destructor.
  t->headers_ = list;
  t->maxBytes_ = AnswerCap(call, options);
  t->timeoutSeconds_ = options.timeoutSeconds;
  // Moved into the transfer before its address goes to CURLOPT_POSTFIELDS, which does not copy the
  // body.
  t->sent_ = std::move(call.body);
  t->curlError_ = std::make_unique<char[]>(CURL_ERROR_SIZE);
  // Left empty, it tells Finish that curl wrote no message of its own.
  t->curlError_[0] = '\0';

  curl_easy_setopt(easy, CURLOPT_URL, call.url.c_str());
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, list);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t->curlError_.get());
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &CurlTransfer::Receive);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, t.get());
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  // At least 1 ms, since curl takes 0 as no limit: 2.5 s gives 2500, 0.0002 s rounds to 0 and
  // becomes 1.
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
    // With an explicit size, curl does not stop at a zero byte in the body.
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
  // The chunk that would pass the cap is dropped whole: with a cap of 1000 and 900 received, 100
  // more fit, 101 do not.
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
  // Tested first, because the short count from Receive makes curl report a write error that would
  // hide the real cause.
  if (tooLarge_) {
    error_ = TooLargeError(what_, maxBytes_);
  } else if (result == CURLE_OPERATION_TIMEDOUT) {
    error_ = TimeoutError(what_, timeoutSeconds_);
  } else if (result != CURLE_OK) {
    error_ = what_ + ": " + (curlError_[0] ? curlError_.get() : curl_easy_strerror(result));
  } else {
    // curl counts a 404 as success too, so answered_ is true there and the status decides the
    // error text.
    error_ = StatusError(what_, status_);
  }
}

}  // namespace engine
