// libcurl, loaded when the first request is made rather than with the program: it
// brings TLS, Kerberos, LDAP, SSH and more (several MiB, and their start-up work) that
// a game without servers configured never uses, and the first frame never needs.
// These are the libcurl functions the game calls, forwarded to the library once it is
// loaded; curl_global_init is remembered and made at that moment, before any other.
// Should the library be missing, handles cannot be made and every call fails with
// libcurl's own codes, so requests end as failed ones.

#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>
#include <dlfcn.h>

#include <atomic>
#include <cstdarg>
#include <string>

#include "engine/log.h"

#undef curl_easy_setopt
#undef curl_easy_getinfo

namespace {

constexpr const char* kLibrary = "libcurl.so.4";  // its SONAME

struct Curl {
  bool loaded = false;
  decltype(&curl_global_init) global_init = nullptr;
  decltype(&curl_free) free = nullptr;
  decltype(&curl_slist_append) slist_append = nullptr;
  decltype(&curl_slist_free_all) slist_free_all = nullptr;
  decltype(&curl_easy_init) easy_init = nullptr;
  decltype(&curl_easy_setopt) easy_setopt = nullptr;
  decltype(&curl_easy_perform) easy_perform = nullptr;
  decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
  decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
  decltype(&curl_easy_strerror) easy_strerror = nullptr;
  decltype(&curl_multi_init) multi_init = nullptr;
  decltype(&curl_multi_add_handle) multi_add_handle = nullptr;
  decltype(&curl_multi_remove_handle) multi_remove_handle = nullptr;
  decltype(&curl_multi_perform) multi_perform = nullptr;
  decltype(&curl_multi_info_read) multi_info_read = nullptr;
  decltype(&curl_multi_cleanup) multi_cleanup = nullptr;
  decltype(&curl_url) url = nullptr;
  decltype(&curl_url_cleanup) url_cleanup = nullptr;
  decltype(&curl_url_get) url_get = nullptr;
  decltype(&curl_url_set) url_set = nullptr;
  decltype(&curl_url_strerror) url_strerror = nullptr;
};

std::atomic<long> gInitFlags{-1};  // -1: curl_global_init was not called

template <class Function>
bool Bind(void* handle, const char* name, Function& into) {
  into = reinterpret_cast<Function>(dlsym(handle, name));
  return into != nullptr;
}

Curl LoadCurl() {
  Curl c;
  void* handle = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);  // kept for the whole run
  if (!handle) {
    const char* why = dlerror();
    // Appended, not added up: GCC 12's bounds check misreads a chain of + here.
    std::string message = "cannot load ";
    message.append(kLibrary);
    if (why) message.append(": ").append(why);
    message.append("; no request can be made");
    engine::Log::Error(message);
    return c;
  }
  bool all = true;
  all &= Bind(handle, "curl_global_init", c.global_init);
  all &= Bind(handle, "curl_free", c.free);
  all &= Bind(handle, "curl_slist_append", c.slist_append);
  all &= Bind(handle, "curl_slist_free_all", c.slist_free_all);
  all &= Bind(handle, "curl_easy_init", c.easy_init);
  all &= Bind(handle, "curl_easy_setopt", c.easy_setopt);
  all &= Bind(handle, "curl_easy_perform", c.easy_perform);
  all &= Bind(handle, "curl_easy_cleanup", c.easy_cleanup);
  all &= Bind(handle, "curl_easy_getinfo", c.easy_getinfo);
  all &= Bind(handle, "curl_easy_strerror", c.easy_strerror);
  all &= Bind(handle, "curl_multi_init", c.multi_init);
  all &= Bind(handle, "curl_multi_add_handle", c.multi_add_handle);
  all &= Bind(handle, "curl_multi_remove_handle", c.multi_remove_handle);
  all &= Bind(handle, "curl_multi_perform", c.multi_perform);
  all &= Bind(handle, "curl_multi_info_read", c.multi_info_read);
  all &= Bind(handle, "curl_multi_cleanup", c.multi_cleanup);
  all &= Bind(handle, "curl_url", c.url);
  all &= Bind(handle, "curl_url_cleanup", c.url_cleanup);
  all &= Bind(handle, "curl_url_get", c.url_get);
  all &= Bind(handle, "curl_url_set", c.url_set);
  all &= Bind(handle, "curl_url_strerror", c.url_strerror);
  if (!all) {
    engine::Log::Error(
        std::string(kLibrary).append(" lacks functions the game calls; no request can be made"));
    return Curl{};
  }
  const long flags = gInitFlags.load();
  if (flags >= 0 && c.global_init(flags) != CURLE_OK) {
    engine::Log::Error(std::string(kLibrary).append(" did not start; no request can be made"));
    return Curl{};
  }
  c.loaded = true;
  return c;
}

// Loaded once, by whichever thread asks first (the uploaders run on their own).
const Curl& Lib() {
  static const Curl curl = LoadCurl();
  return curl;
}

}  // namespace

extern "C" {

CURLcode curl_global_init(long flags) {
  gInitFlags.store(flags);
  return CURLE_OK;
}

void curl_free(void* p) {
  if (p && Lib().loaded) Lib().free(p);
}

curl_slist* curl_slist_append(curl_slist* list, const char* data) {
  return Lib().loaded ? Lib().slist_append(list, data) : nullptr;
}

void curl_slist_free_all(curl_slist* list) {
  if (list && Lib().loaded) Lib().slist_free_all(list);
}

CURL* curl_easy_init(void) {
  return Lib().loaded ? Lib().easy_init() : nullptr;
}

// Every option takes one value, whose kind its number tells (curl.h's CURLOPTTYPE_*).
CURLcode curl_easy_setopt(CURL* curl, CURLoption option, ...) {
  if (!Lib().loaded) return CURLE_FAILED_INIT;
  va_list args;
  va_start(args, option);
  CURLcode code;
  if (option < CURLOPTTYPE_OBJECTPOINT) {
    code = Lib().easy_setopt(curl, option, va_arg(args, long));
  } else if (option < CURLOPTTYPE_FUNCTIONPOINT) {
    code = Lib().easy_setopt(curl, option, va_arg(args, void*));
  } else if (option < CURLOPTTYPE_OFF_T) {
    code = Lib().easy_setopt(curl, option, va_arg(args, void (*)()));
  } else if (option < CURLOPTTYPE_BLOB) {
    code = Lib().easy_setopt(curl, option, va_arg(args, curl_off_t));
  } else {
    code = Lib().easy_setopt(curl, option, va_arg(args, void*));
  }
  va_end(args);
  return code;
}

CURLcode curl_easy_perform(CURL* curl) {
  return Lib().loaded ? Lib().easy_perform(curl) : CURLE_FAILED_INIT;
}

void curl_easy_cleanup(CURL* curl) {
  if (curl && Lib().loaded) Lib().easy_cleanup(curl);
}

// Every kind of answer is written through a pointer.
CURLcode curl_easy_getinfo(CURL* curl, CURLINFO info, ...) {
  if (!Lib().loaded) return CURLE_FAILED_INIT;
  va_list args;
  va_start(args, info);
  void* into = va_arg(args, void*);
  va_end(args);
  return Lib().easy_getinfo(curl, info, into);
}

const char* curl_easy_strerror(CURLcode code) {
  return Lib().loaded ? Lib().easy_strerror(code) : "libcurl could not be loaded";
}

CURLM* curl_multi_init(void) {
  return Lib().loaded ? Lib().multi_init() : nullptr;
}

CURLMcode curl_multi_add_handle(CURLM* multi, CURL* easy) {
  return Lib().loaded ? Lib().multi_add_handle(multi, easy) : CURLM_BAD_HANDLE;
}

CURLMcode curl_multi_remove_handle(CURLM* multi, CURL* easy) {
  return Lib().loaded ? Lib().multi_remove_handle(multi, easy) : CURLM_BAD_HANDLE;
}

CURLMcode curl_multi_perform(CURLM* multi, int* running) {
  if (!Lib().loaded) {
    if (running) *running = 0;
    return CURLM_BAD_HANDLE;
  }
  return Lib().multi_perform(multi, running);
}

CURLMsg* curl_multi_info_read(CURLM* multi, int* left) {
  if (!Lib().loaded) {
    if (left) *left = 0;
    return nullptr;
  }
  return Lib().multi_info_read(multi, left);
}

CURLMcode curl_multi_cleanup(CURLM* multi) {
  return multi && Lib().loaded ? Lib().multi_cleanup(multi) : CURLM_OK;
}

CURLU* curl_url(void) {
  return Lib().loaded ? Lib().url() : nullptr;
}

void curl_url_cleanup(CURLU* handle) {
  if (handle && Lib().loaded) Lib().url_cleanup(handle);
}

CURLUcode curl_url_get(CURLU* handle, CURLUPart what, char** part, unsigned int flags) {
  return Lib().loaded ? Lib().url_get(handle, what, part, flags) : CURLUE_BAD_HANDLE;
}

CURLUcode curl_url_set(CURLU* handle, CURLUPart what, const char* part, unsigned int flags) {
  return Lib().loaded ? Lib().url_set(handle, what, part, flags) : CURLUE_BAD_HANDLE;
}

const char* curl_url_strerror(CURLUcode code) {
  return Lib().loaded ? Lib().url_strerror(code) : "libcurl could not be loaded";
}

}  // extern "C"
