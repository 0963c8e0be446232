// The page's transport of the HTTP client: the browser's fetch, one FetchTransfer a
// request, looked at once a frame. The browser decides which certificates it trusts.

#include <algorithm>

#include "engine/net/http_client.h"
#include "fetch_transfer.h"

namespace engine {

// One request under way. Those in transfers_ have a fetch, since Start returns before the push
// when it made none.
struct HttpClient::Transfer {
  std::shared_ptr<HttpRequest> request;
  std::unique_ptr<FetchTransfer> fetch;
};

bool HttpUsesCaFile() {
  return false;
}

HttpClient::~HttpClient() {
  // No Poll follows, so each waiting request is ended here, where its holder can still read done_
  // and the error.
  for (auto& transfer : transfers_) {
    transfer->fetch->Cancel("cancelled, the HTTP client was shut down");
    transfer->request->error_ = transfer->fetch->Error();
    transfer->request->done_ = true;
  }
  transfers_.clear();
}

std::shared_ptr<HttpRequest> HttpClient::Start(HttpCall call) {
  auto request = std::make_shared<HttpRequest>();
  request->method_ = call.method;
  request->id_ = nextId_++;
  const bool offline = offline_ && offline_();
  auto transfer = std::make_unique<Transfer>();
  transfer->request = request;
  std::string refusal;
  if (offline) {
    // As a device without a connection would fail it, at once; nothing is started.
    const UrlCheck check = CheckUrl(call.url);
    request->address_ = check.address;
    refusal =
        check.refusal.empty()
            ? RequestName(call.method, check.address) + ": the device has no network connection"
            : RequestName(call.method, check.address) + ": " + check.refusal;
  } else {
    // Make takes the call over, so method_ had to be copied before this.
    transfer->fetch = FetchTransfer::Make(std::move(call), options_);
    request->address_ = transfer->fetch->Address();
    if (transfer->fetch->Done()) refusal = transfer->fetch->Error();
  }
  // A refused request is already done when Start returns and never enters transfers_, so Poll does
  // not finish it a second time.
  if (!refusal.empty()) {
    request->error_ = refusal;
    request->done_ = true;
    Tell(*request);
    return request;
  }
  transfers_.push_back(std::move(transfer));
  Tell(*request);
  return request;
}

void HttpClient::Poll() {
  // Finish erases entry i and the next one moves into its place, so i advances only past transfers
  // still running.
  for (size_t i = 0; i < transfers_.size();) {
    if (!transfers_[i]->fetch->Done()) {
      ++i;
      continue;
    }
    Finish(*transfers_[i], 0);
  }
}

void HttpClient::Finish(Transfer& transfer, int) {
  HttpRequest& request = *transfer.request;
  FetchTransfer& fetch = *transfer.fetch;
  request.status_ = fetch.Status();
  request.error_ = fetch.Error();
  request.body_ = std::move(fetch.Body());
  request.done_ = true;
  // The erase destroys the transfer along with its fetch and its hold on the request; this pointer
  // keeps the request alive for Tell.
  const std::shared_ptr<HttpRequest> keep = transfer.request;
  auto it = std::find_if(transfers_.begin(), transfers_.end(),
                         [&](const auto& t) { return t.get() == &transfer; });
  transfers_.erase(it);
  Tell(*keep);
}

}  // namespace engine
