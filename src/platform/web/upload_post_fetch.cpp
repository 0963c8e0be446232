// The page's upload POST: the browser's fetch, finished in a later step of the uploader,
// so no frame ever waits for the network.

#include "fetch_transfer.h"
#include "sdk/analytics/upload_post.h"

namespace sdk {
namespace {

// Adapts a browser request to the uploader's interface: both start functions pass through Make,
// and the post returned forwards each question to the transfer it owns. Done() has to be polled,
// since it is the call that takes the answer the other getters report.
class FetchPost final : public UploadPost {
 public:
  explicit FetchPost(std::unique_ptr<engine::FetchTransfer> fetch) : fetch_(std::move(fetch)) {}
  bool Done() override { return fetch_->Done(); }
  const std::string& Error() const override { return fetch_->Error(); }
  bool Answered() const override { return fetch_->Answered(); }
  long Status() const override { return fetch_->Status(); }

 private:
  // Never null: a refused request is still a transfer, already done with its error.
  std::unique_ptr<engine::FetchTransfer> fetch_;
};

std::unique_ptr<UploadPost> Make(UploadPost::Call call, const engine::HttpOptions& options,
                                 bool lasting) {
  return std::make_unique<FetchPost>(
      engine::FetchTransfer::Make({.method = "POST",
                                   .url = std::move(call.url),
                                   .body = std::move(call.body),
                                   .headers = std::move(call.headers),
                                   .maxResponseBytes = call.maxAnswerBytes},
                                  options, lasting));
}

}  // namespace

// The flag goes unread because nothing here blocks; destroying the post cancels a request still
// running.
std::unique_ptr<UploadPost> UploadPost::Start(Call call, const engine::HttpOptions& options,
                                              const std::atomic<bool>&) {
  return Make(std::move(call), options, false);
}

// Destroying this post leaves the request running; its body may hold at most 64 << 10 = 65536
// bytes.
std::unique_ptr<UploadPost> UploadPost::StartLasting(Call call, const engine::HttpOptions& options,
                                                     const std::atomic<bool>&) {
  return Make(std::move(call), options, true);
}

}  // namespace sdk
