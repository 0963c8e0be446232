#pragma once
// One upload POST, made as every request of the game is (the address rule, the time-out,
// the answer's cap). The desktop's runs to its end in Start, on the uploader's thread
// (upload_post_curl.cpp); the page's is the browser's fetch and finishes in a later step
// (src/platform/web/upload_post_fetch.cpp).

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/net/http_options.h"

namespace sdk {

class UploadPost {
 public:
  struct Call {
    std::string url;
    std::string body;
    std::vector<engine::HttpHeader> headers;
    size_t maxAnswerBytes = 0;
  };
  // `cancel` ends a POST under way early (a failure) where the POST runs on a thread.
  static std::unique_ptr<UploadPost> Start(Call call, const engine::HttpOptions& options,
                                           const std::atomic<bool>& cancel);
  // The same, as a request the browser keeps going after the page is gone (its body at
  // most 64 KiB); elsewhere as Start.
  static std::unique_ptr<UploadPost> StartLasting(Call call, const engine::HttpOptions& options,
                                                  const std::atomic<bool>& cancel);
  virtual ~UploadPost() = default;

  virtual bool Done() = 0;
  // Once done: empty when the server answered 2xx.
  virtual const std::string& Error() const = 0;
  // Once done: the server's status came back whole.
  virtual bool Answered() const = 0;
  virtual long Status() const = 0;
};

}  // namespace sdk
