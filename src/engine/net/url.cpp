/*
 * Encodes query values and decides which URLs may be requested. CheckUrl judges the parts ReadUrl
 * returns, asking IsLoopbackAddress only for plain http.
 */
#include "engine/net/url.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cctype>

namespace engine {

std::string UrlEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // isalnum needs an unsigned value and follows the locale; the 0x80 bound keeps it to ASCII.
    // "é" in UTF-8 becomes "%C3%A9".
    if (std::isalnum(byte) && byte < 0x80) {
      out += c;
    } else if (c == '-' || c == '.' || c == '_' || c == '~') {
      out += c;
    } else {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    }
  }
  return out;
}

bool IsLoopbackAddress(std::string_view host) {
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
    host = host.substr(1, host.size() - 2);
  const std::string text(host);
  in_addr v4{};
  if (inet_pton(AF_INET, text.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
  in6_addr v6{};
  if (inet_pton(AF_INET6, text.c_str(), &v6) == 1) return IN6_IS_ADDR_LOOPBACK(&v6);
  return false;
}

UrlCheck CheckUrl(const std::string& url) {
  UrlCheck check;
  const UrlParts parts = ReadUrl(url);
  if (!parts.error.empty()) {
    check.refusal = "not a valid URL (" + parts.error + ")";
    return check;
  }
  // Filled before the scheme is judged, so a refused URL still has an address to show.
  check.address =
      parts.scheme + "://" + parts.host + (parts.port.empty() ? "" : ":" + parts.port) + parts.path;
  if (parts.scheme == "http") {
    if (!IsLoopbackAddress(parts.host))
      check.refusal = "plain http is only for a loopback address; use https";
  } else if (parts.scheme != "https") {
    check.refusal = "the scheme \"" + parts.scheme + "\" is not https";
  }
  return check;
}

}  // namespace engine
