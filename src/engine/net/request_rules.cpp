/*
 * Stateless helpers that vet a header, settle the answer cap and word the failures; CheckHeader
 * and StatusError return an empty string when there is nothing to report.
 */
#include "engine/net/request_rules.h"

#include <algorithm>
#include <cstdio>

namespace engine {

std::string CheckHeader(const HttpHeader& header) {
  // A line break would end the header early and let the rest pass as another header.
  auto breaks = [](const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; };
  if (header.name.empty() || breaks(header.name) ||
      header.name.find_first_of(": \t") != std::string::npos)
    return "a header name is not valid";
  if (breaks(header.value)) return "the value of header \"" + header.name + "\" has a line break";
  return {};
}

size_t AnswerCap(const HttpCall& call, const HttpOptions& options) {
  // A call can only lower the cap: asking for 64 MiB under the default 32 MiB still gives 32.
  return call.maxResponseBytes ? std::min(call.maxResponseBytes, options.maxResponseBytes)
                               : options.maxResponseBytes;
}

std::string RequestName(const char* method, const std::string& address) {
  return std::string(method) + (address.empty() ? "" : " " + address);
}

std::string TooLargeError(const std::string& what, size_t maxBytes) {
  return what + ": the answer is larger than " + std::to_string(maxBytes) + " bytes";
}

std::string TimeoutError(const std::string& what, double timeoutSeconds) {
  char seconds[32];
  // %g drops trailing zeros: 15.0 reads "15", 2.5 reads "2.5".
  std::snprintf(seconds, sizeof seconds, "%g", timeoutSeconds);
  return what + ": no answer within " + seconds + " s";
}

std::string StatusError(const std::string& what, long status) {
  if (status >= 200 && status <= 299) return {};
  return what + ": HTTP status " + std::to_string(status);
}

}  // namespace engine
