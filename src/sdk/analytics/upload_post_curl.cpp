// The desktop's upload POST: libcurl on the uploader's own thread, run to its end.

#include <curl/curl.h>

#include "engine/net/curl_transfer.h"
#include "sdk/analytics/upload_post.h"

namespace sdk {
namespace {

// libcurl calls this repeatedly during a transfer, and a non-zero return makes curl_easy_perform
// give up with an error. That is how a flag set on another thread ends a POST that is blocking
// this one.
int Progress(void* cancel, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<const std::atomic<bool>*>(cancel)->load() ? 1 : 0;
}

// Built only after the transfer has run, so Done has nothing to wait for and the other answers are
// final.
class CurlPost final : public UploadPost {
 public:
  explicit CurlPost(std::unique_ptr<engine::CurlTransfer> transfer)
      : transfer_(std::move(transfer)) {}
  bool Done() override { return true; }
  const std::string& Error() const override { return transfer_->Error(); }
  bool Answered() const override { return transfer_->Answered(); }
  long Status() const override { return transfer_->Status(); }

 private:
  std::unique_ptr<engine::CurlTransfer> transfer_;
};

}  // namespace

std::unique_ptr<UploadPost> UploadPost::Start(Call call, const engine::HttpOptions& options,
                                              const std::atomic<bool>& cancel) {
  auto transfer = engine::CurlTransfer::Make({.method = "POST",
                                              .url = std::move(call.url),
                                              .body = std::move(call.body),
                                              .headers = std::move(call.headers),
                                              .maxResponseBytes = call.maxAnswerBytes},
                                             options);
  // With no easy handle nothing is sent and Finish is not called, yet the caller still gets a post
  // object to ask.
  if (CURL* easy = static_cast<CURL*>(transfer->Easy())) {
    // Progress calls are off by default in libcurl; without this the cancel flag would not be
    // looked at.
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Progress);
    // The option takes a plain void*, hence the cast; Progress only reads the flag. It must stay
    // alive until curl_easy_perform returns.
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(&cancel));
    transfer->Finish(curl_easy_perform(easy));
  }
  return std::make_unique<CurlPost>(std::move(transfer));
}

std::unique_ptr<UploadPost> UploadPost::StartLasting(Call call, const engine::HttpOptions& options,
                                                     const std::atomic<bool>& cancel) {
  return Start(std::move(call), options, cancel);
}

}  // namespace sdk
