#include "RemoteFlags/AmplitudeExposure.h"

#include "engine/json/json_record.h"
#include "engine/log.h"
#include "engine/net/http_client.h"
#include "engine/settings_keys.h"

namespace {

// The text between the quotes of a JSON string holding `value`.
std::string Escaped(const std::string& value) {
  // The dump includes the surrounding quotes, so its size is at least 2. For a"b it is the six
  // characters "a\"b", and cutting the first and last leaves a\"b.
  const std::string quoted = engine::DumpJson(engine::Json(value));
  return quoted.substr(1, quoted.size() - 2);
}

}  // namespace

// An empty host leaves the URL empty, which PostExposureEvent takes as the sign not to send.
AmplitudeExposure::AmplitudeExposure(const std::string& analyticsHost)
    : apiUrl(analyticsHost.empty() ? "" : engine::ServiceUrl(analyticsHost, "/2/httpapi")) {}

// The text is joined by hand, so each inserted value must pass through Escaped; a raw quote would
// end its string early. The user id stays empty and the device id identifies the install.
std::string AmplitudeExposure::Body(const std::string& apiKey, const std::string& deviceId,
                                    const std::string& flagKey, const std::string& variant) {
  return "\r\n        {\r\n            \"api_key\": \"" + Escaped(apiKey) +
         "\",\r\n            \"events\": [\r\n                {\r\n                    "
         "\"event_type\": \"$exposure\",\r\n                     \"user_id\": \"\",\r\n       "
         "             \"device_id\": \"" +
         Escaped(deviceId) +
         "\",\r\n                   \"event_properties\": {\r\n                        "
         "\"flag_key\": \"" +
         Escaped(flagKey) + "\",\r\n                        \"variant\": \"" + Escaped(variant) +
         "\"\r\n            }\r\n                }\r\n            ]\r\n        }";
}

engine::Routine AmplitudeExposure::PostExposureEvent(engine::World& world, std::string apiKey,
                                                     std::string deviceId, std::string flagKey,
                                                     std::string variant) const {
  // Copied before the first wait: the caller's object does not outlive the start.
  const std::string url = apiUrl;
  if (url.empty()) {
    engine::Log::Error("Failed to send exposure event: no analytics host is set (" +
                       std::string(engine::setting::kAnalyticsHost.name) + ")");
    co_return;
  }
  // Once it may have reached the service it is never sent again, not even by curl
  // over a kept-alive connection that turns out closed: the service would count the
  // exposure twice.
  auto request = engine::Http(world).PostOnce(url, Body(apiKey, deviceId, flagKey, variant),
                                              {{"Content-Type", "application/json"}});
  co_await engine::WaitFor{*request};
  if (request->Succeeded())
    engine::Log::Info("Exposure event sent successfully: " + flagKey + " - " + variant);
  else
    engine::Log::Error("Failed to send exposure event: " + request->Error());
}
