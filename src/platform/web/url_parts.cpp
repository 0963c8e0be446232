// URLs as the browser reads them (its URL parser), for the page's transport: the host
// the address rule judges is the one fetch will reach.

#include <cstdlib>

#include "engine/net/url.h"

// "scheme\nhost\nport\npath" in a buffer of the caller's to free, or "\n\n\n\nwhy"
// (fetch.js).
extern "C" char* dockside_read_url(const char* text);

namespace engine {

UrlParts ReadUrl(const std::string& url) {
  char* raw = dockside_read_url(url.c_str());
  std::string text = raw;
  std::free(raw);
  std::string fields[5];
  size_t at = 0;
  for (int i = 0; i < 5; ++i) {
    const size_t end = i < 4 ? text.find('\n', at) : std::string::npos;
    fields[i] = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    if (end == std::string::npos) break;
    at = end + 1;
  }
  UrlParts parts;
  if (!fields[4].empty()) {
    parts.error = fields[4];
    return parts;
  }
  parts.scheme = fields[0];
  parts.host = fields[1];
  parts.port = fields[2];
  parts.path = fields[3];
  return parts;
}

}  // namespace engine
