#pragma once
// One request as a libcurl handle, made the one way for every request the game sends:
// the world's HttpClient drives it from the frame, the analytics uploader from its own
// thread, and both get the same rules:
// - https to anyone, plain http only to a loopback address written as one;
// - TLS peers verified against the system's authorities or the one file HttpOptions
//   names; redirects (at most 5) to https only;
// - the options' time-out and a cap on the size of the answer;
// - headers checked, so no value can break the request apart.
// Header values and bodies never appear in error texts: they carry keys.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/net/http_options.h"
#include "engine/net/request_rules.h"
#include "engine/net/transfer_record.h"

namespace engine {

class CurlTransfer : public TransferRecord {
 public:
  using Call = HttpCall;

  // Always a transfer; one that must not be sent (or that curl cannot make) has no
  // handle and is already finished with its error.
  static std::unique_ptr<CurlTransfer> Make(Call call, const HttpOptions& options);
  ~CurlTransfer();
  CurlTransfer(const CurlTransfer&) = delete;
  CurlTransfer& operator=(const CurlTransfer&) = delete;

  // The handle to run (CURL*); null when refused. Its CURLOPT_PRIVATE is the caller's.
  void* Easy() const { return easy_; }
  // Takes curl's result code once the handle has finished (CURLcode, as an int).
  void Finish(int code);

 private:
  CurlTransfer() = default;
  static size_t Receive(char* data, size_t size, size_t count, void* self);

  std::string sent_;         // curl reads a POST's body from here while it runs
  void* headers_ = nullptr;  // curl_slist*
  void* easy_ = nullptr;     // CURL*
  size_t maxBytes_ = 0;
  double timeoutSeconds_ = 0;
  bool tooLarge_ = false;
  std::unique_ptr<char[]> curlError_;  // CURL_ERROR_SIZE bytes
};

}  // namespace engine
