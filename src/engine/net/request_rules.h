#pragma once
// The rules every request of the game is made under, whichever transport carries it
// (libcurl on the desktop, the browser's fetch in the page): what a request is, which
// headers may go, how large an answer may be, and the words its failures are told in.
// The address rule is CheckUrl (engine/net/url.h).

#include <cstddef>
#include <string>
#include <vector>

#include "engine/net/http_options.h"

namespace engine {

struct HttpCall {
  const char* method = "GET";  // "GET" or "POST"
  std::string url;
  std::string body;  // what a POST sends, as it is
  std::vector<HttpHeader> headers;
  size_t maxResponseBytes = 0;  // 0: the options' cap; else the smaller of the two
  // A request the server must never see twice (an exposure event): it goes on a
  // connection of its own, since a transport may send a request again on a fresh
  // connection when a kept-alive one turns out closed, though the server may have read it.
  bool once = false;
};

// Why a request with this header must not go (a line break, or no header at all);
// empty when it may.
std::string CheckHeader(const HttpHeader& header);

// The most an answer to `call` may hold.
size_t AnswerCap(const HttpCall& call, const HttpOptions& options);

// "GET https://host:port/path" for `address` (empty: "GET"), as errors begin.
std::string RequestName(const char* method, const std::string& address);
// The failures, each after the request's name.
std::string TooLargeError(const std::string& what, size_t maxBytes);
std::string TimeoutError(const std::string& what, double timeoutSeconds);
// Empty for a 2xx status.
std::string StatusError(const std::string& what, long status);

}  // namespace engine
