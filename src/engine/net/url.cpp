/*
 * Escapes text for use in URLs and decides which addresses may be requested. CheckUrl splits the
 * URL with curl's parser, builds an address fit for error texts, and sets a refusal unless the
 * scheme and host are allowed.
 */
#include "engine/net/url.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>

#include <cctype>

namespace engine {
namespace {

// A part the URL lacks, such as a port, gives an empty string. Curl allocates the text, so it is
// copied and handed back to curl_free.
std::string UrlPart(CURLU* url, CURLUPart part) {
  char* text = nullptr;
  if (curl_url_get(url, part, &text, 0) != CURLUE_OK) return {};
  std::string copy = text;
  curl_free(text);
  return copy;
}

}  // namespace

std::string UrlEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // The result of isalnum depends on the locale, hence the ASCII limit. Other bytes are escaped
    // singly: a space (0x20) becomes %20, and a slash is escaped too, so pass pieces, not whole
    // URLs.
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
  CURLU* parsed = curl_url();
  // The flag lets unknown schemes parse, so they reach the clearer refusal below. On failure the
  // address stays empty.
  const CURLUcode rc = curl_url_set(parsed, CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME);
  if (rc != CURLUE_OK) {
    check.refusal = std::string("not a valid URL (") + curl_url_strerror(rc) + ")";
    curl_url_cleanup(parsed);
    return check;
  }
  const std::string scheme = UrlPart(parsed, CURLUPART_SCHEME);
  const std::string host = UrlPart(parsed, CURLUPART_HOST);
  const std::string port = UrlPart(parsed, CURLUPART_PORT);
  check.address =
      scheme + "://" + host + (port.empty() ? "" : ":" + port) + UrlPart(parsed, CURLUPART_PATH);
  curl_url_cleanup(parsed);
  if (scheme == "http") {
    if (!IsLoopbackAddress(host))
      check.refusal = "plain http is only for a loopback address; use https";
  } else if (scheme != "https") {
    check.refusal = "the scheme \"" + scheme + "\" is not https";
  }
  return check;
}

}  // namespace engine
