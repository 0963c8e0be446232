// The page has no libcurl, and no HTTP of its own yet: every libcurl call the game makes
// fails with libcurl's own codes, as the desktop's loader does when the library is
// missing, so a request that is made anyway ends as a failed one. The services are set
// up as with no host (engine::HttpAvailable), so none is made in play.

#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

#include "engine/log.h"
#include "engine/net/http_available.h"

#undef curl_easy_setopt
#undef curl_easy_getinfo

namespace {
void SayOnce() {
  static const bool said = [] {
    engine::Log::Error("HTTP is not in the web build yet; no request can be made");
    return true;
  }();
  (void)said;
}
}  // namespace

namespace engine {

bool HttpAvailable() {
  return false;
}

}  // namespace engine

extern "C" {

CURLcode curl_global_init(long) {
  return CURLE_OK;
}
void curl_free(void*) {}
curl_slist* curl_slist_append(curl_slist*, const char*) {
  return nullptr;
}
void curl_slist_free_all(curl_slist*) {}
CURL* curl_easy_init(void) {
  SayOnce();
  return nullptr;
}
CURLcode curl_easy_setopt(CURL*, CURLoption, ...) {
  return CURLE_FAILED_INIT;
}
CURLcode curl_easy_perform(CURL*) {
  return CURLE_FAILED_INIT;
}
void curl_easy_cleanup(CURL*) {}
CURLcode curl_easy_getinfo(CURL*, CURLINFO, ...) {
  return CURLE_FAILED_INIT;
}
const char* curl_easy_strerror(CURLcode) {
  return "HTTP is not in the web build";
}
CURLM* curl_multi_init(void) {
  SayOnce();
  return nullptr;
}
CURLMcode curl_multi_add_handle(CURLM*, CURL*) {
  return CURLM_BAD_HANDLE;
}
CURLMcode curl_multi_remove_handle(CURLM*, CURL*) {
  return CURLM_BAD_HANDLE;
}
CURLMcode curl_multi_perform(CURLM*, int* running) {
  if (running) *running = 0;
  return CURLM_BAD_HANDLE;
}
CURLMsg* curl_multi_info_read(CURLM*, int* left) {
  if (left) *left = 0;
  return nullptr;
}
CURLMcode curl_multi_cleanup(CURLM*) {
  return CURLM_OK;
}
CURLU* curl_url(void) {
  return nullptr;
}
void curl_url_cleanup(CURLU*) {}
CURLUcode curl_url_get(CURLU*, CURLUPart, char**, unsigned int) {
  return CURLUE_BAD_HANDLE;
}
CURLUcode curl_url_set(CURLU*, CURLUPart, const char*, unsigned int) {
  return CURLUE_BAD_HANDLE;
}
const char* curl_url_strerror(CURLUcode) {
  return "HTTP is not in the web build";
}

}  // extern "C"
