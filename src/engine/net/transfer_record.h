#pragma once
// What one request came to, as both transports (libcurl's and the browser's fetch) keep
// it and the HTTP client reads it: the same record whichever sent the request.

#include <string>

namespace engine {

class TransferRecord {
 public:
  // "GET https://host:port/path", as errors begin.
  const std::string& What() const { return what_; }
  // The address without user info or query; empty when the URL cannot be read.
  const std::string& Address() const { return address_; }
  long Status() const { return status_; }
  // The answer whole: the request reached the server and a status came back in full,
  // within the cap (whatever the status).
  bool Answered() const { return answered_; }
  // Empty when the request succeeded: a 2xx status, the whole body within the cap.
  const std::string& Error() const { return error_; }
  std::string& Body() { return received_; }

 protected:
  TransferRecord() = default;
  ~TransferRecord() = default;

  std::string what_;
  std::string address_;
  long status_ = 0;
  bool answered_ = false;
  std::string received_;
  std::string error_;
};

}  // namespace engine
