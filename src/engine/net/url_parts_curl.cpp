// URLs as libcurl reads them, for the desktop's transport.

#include "engine/net/url.h"

#include <curl/curl.h>

namespace engine {
namespace {

std::string UrlPart(CURLU* url, CURLUPart part) {
  char* text = nullptr;
  // Without flags curl does not fill in a default port, so a URL that names none gives an empty
  // string here.
  if (curl_url_get(url, part, &text, 0) != CURLUE_OK) return {};
  std::string copy = text;
  curl_free(text);
  return copy;
}

}  // namespace

UrlParts ReadUrl(const std::string& url) {
  UrlParts parts;
  CURLU* parsed = curl_url();
  // Lets schemes curl cannot send parse as well, so that CheckUrl refuses them by name rather than
  // as invalid URLs.
  const CURLUcode rc = curl_url_set(parsed, CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME);
  if (rc != CURLUE_OK) {
    parts.error = curl_url_strerror(rc);
    curl_url_cleanup(parsed);
    return parts;
  }
  parts.scheme = UrlPart(parsed, CURLUPART_SCHEME);
  parts.host = UrlPart(parsed, CURLUPART_HOST);
  parts.port = UrlPart(parsed, CURLUPART_PORT);
  parts.path = UrlPart(parsed, CURLUPART_PATH);
  curl_url_cleanup(parsed);
  return parts;
}

}  // namespace engine
