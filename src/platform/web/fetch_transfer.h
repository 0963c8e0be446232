#pragma once
// One request through the browser's fetch (fetch.js), made under the rules every request
// of the game keeps (engine/net/request_rules.h, the address rule of engine/net/url.h):
// the page's form of the desktop's CurlTransfer. It runs on its own; Done() looks.
// Header values and bodies never appear in error texts: they carry keys.

#include <memory>
#include <string>

#include "engine/net/http_options.h"
#include "engine/net/request_rules.h"
#include "engine/net/transfer_record.h"

namespace engine {

class FetchTransfer : public TransferRecord {
 public:
  // The most a request that outlives the page (keepalive) may send: the browser's limit.
  static constexpr size_t kLastingBodyBytes = size_t{64} << 10;

  // Always a transfer; one that must not be sent is already done with its error.
  // `lasting`: the browser keeps it going when the page is hidden or closed.
  static std::unique_ptr<FetchTransfer> Make(HttpCall call, const HttpOptions& options,
                                             bool lasting = false);
  // A call still running is cancelled, unless it is to outlive the page.
  ~FetchTransfer();
  FetchTransfer(const FetchTransfer&) = delete;
  FetchTransfer& operator=(const FetchTransfer&) = delete;

  // Whether it has finished; takes the answer the first time it has.
  bool Done();
  // Ends a call still running as a failure with `why`.
  void Cancel(const std::string& why);

 private:
  FetchTransfer() = default;

  int id_ = 0;  // the bridge's; 0: none
  bool done_ = false;
  bool lasting_ = false;
  size_t maxBytes_ = 0;
  double timeoutSeconds_ = 0;
};

}  // namespace engine
