/*
 * Builds the client's options from the settings, turns each kind of request into one HttpCall for
 * Start, and sets up the client a world shares. Get, Post and PostOnce differ only in the method,
 * body, cap and `once` flag they fill in. Http(world) makes the client on first use and ties it to
 * the frame's network stage and the device's reachability; the overload with settings then
 * replaces its options.
 */
#include "engine/net/http_client.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>

#include "engine/device/device_facts.h"
#include "engine/log.h"
#include "engine/number_text.h"
#include "engine/settings_keys.h"
#include "engine/world.h"

namespace engine {

HttpOptions HttpOptions::FromSettings(const Settings& settings) {
  HttpOptions options;
  const std::string text = setting::Value(settings, setting::kHttpTimeoutSeconds);
  double seconds = 0;
  auto [end, ec] = ParseFloating(text.data(), text.data() + text.size(), seconds);
  // The number must fill the whole text: "15s" stops at the 's' and is refused, as are "0", "-1"
  // and "inf". The struct's own default then stays in place.
  if (ec == std::errc() && end == text.data() + text.size() && std::isfinite(seconds) &&
      seconds > 0) {
    options.timeoutSeconds = seconds;
  } else {
    Log::Warning("settings: " + std::string(setting::kHttpTimeoutSeconds.name) +
                 " must be a positive number of seconds, not '" + text + "'; using " +
                 std::string(setting::kHttpTimeoutSeconds.fallback));
  }
  options.caFile = setting::Value(settings, setting::kHttpCaFile);
  if (!options.caFile.empty() && !HttpUsesCaFile()) {
    Log::Info("settings: " + std::string(setting::kHttpCaFile.name) +
              " has no effect here: the browser decides which certificates it trusts");
    // Cleared before the check below, so a file that would go unused is not reported as
    // unreadable.
    options.caFile.clear();
  }
  // Only opening is tried, not whether it holds certificates; the path is kept even on failure, so
  // the system's authorities do not quietly take its place.
  if (!options.caFile.empty() && !std::ifstream(options.caFile))
    Log::Error("settings: " + std::string(setting::kHttpCaFile.name) + " names '" + options.caFile +
               "', which cannot be read; every https request will fail");
  return options;
}

HttpClient::HttpClient(HttpOptions options) : options_(options) {}

void HttpClient::SetOptions(const HttpOptions& options) {
  options_ = options;
}

std::shared_ptr<HttpRequest> HttpClient::Get(const std::string& url,
                                             const std::vector<HttpHeader>& headers,
                                             size_t maxResponseBytes) {
  return Start({"GET", url, {}, headers, maxResponseBytes, false});
}

std::shared_ptr<HttpRequest> HttpClient::Post(const std::string& url, std::string body,
                                              const std::vector<HttpHeader>& headers,
                                              size_t maxResponseBytes) {
  return Start({"POST", url, std::move(body), headers, maxResponseBytes, false});
}

std::shared_ptr<HttpRequest> HttpClient::PostOnce(const std::string& url, std::string body,
                                                  const std::vector<HttpHeader>& headers) {
  return Start({"POST", url, std::move(body), headers, 0, true});
}

void HttpClient::Tell(const HttpRequest& request) const {
  // Runs in the order of registration; a watcher must not call Watch from here, as growing the
  // vector would break this loop.
  for (const Watcher& watcher : watchers_) watcher(request);
}

HttpClient& Http(World& world) {
  if (HttpClient* client = world.GetSystem<HttpClient>()) return *client;
  HttpClient& client = world.AddSystem<HttpClient>();
  world.SetStage(StageSlot::Network, &client);
  // What the device last reported, as the network checker hears it; never a fresh look
  // at the machine, which a request needs no more than the check does.
  client.SetOfflineCheck([&world] {
    // Before the device has reported anything there is no answer, which counts as online, so early
    // requests are still tried.
    const std::optional<Reachability> last = Device(world).LastAnswer();
    return last && *last == Reachability::None;
  });
  return client;
}

HttpClient& Http(World& world, const Settings& settings) {
  HttpClient& client = Http(world);
  client.SetOptions(HttpOptions::FromSettings(settings));
  return client;
}

std::string ServiceUrl(std::string_view host, std::string_view pathAndQuery) {
  std::string url(host);
  if (url.find("://") == std::string::npos) url = "https://" + url;
  while (!url.empty() && url.back() == '/') url.pop_back();
  return url + std::string(pathAndQuery);
}

}  // namespace engine
