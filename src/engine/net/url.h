#pragma once
// What the HTTP client knows of addresses: the text that may be shown of one (never its
// query or credentials), which ones it will talk to, and encoding values for a query.

#include <string>
#include <string_view>

namespace engine {

// Percent-encodes every byte but RFC 3986's unreserved characters (A-Z a-z 0-9 - . _ ~),
// so any text can stand as one query value.
std::string UrlEncode(std::string_view text);

// 127.0.0.0/8 or ::1 (bracketed or not), written as an address; names are not looked up.
bool IsLoopbackAddress(std::string_view host);

struct UrlCheck {
  // "https://host:port/path": no user info, no query, no fragment; empty when unparsable.
  std::string address;
  // Why the client will not send to this URL; empty when it may.
  std::string refusal;
};

// https to anyone, plain http only to a loopback address; nothing else.
UrlCheck CheckUrl(const std::string& url);

// A URL read as the transport that sends it reads it: libcurl's parser on the desktop
// (engine/net/url_parts_curl.cpp), the browser's in the page, so the rule judges the
// very host the request goes to.
struct UrlParts {
  std::string scheme;  // lower case
  std::string host;    // an IPv6 address bracketed or not
  std::string port;    // empty: the scheme's own
  std::string path;
  std::string error;  // why the text is no URL; the rest is then empty
};
UrlParts ReadUrl(const std::string& url);

}  // namespace engine
