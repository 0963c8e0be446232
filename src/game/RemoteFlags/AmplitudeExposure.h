#pragma once
// One exposure event, posted to the product-analytics service's upload endpoint.

#include <string>

#include "engine/routine.h"

namespace engine {
class World;
}

class AmplitudeExposure {
 public:
  // `analyticsHost` as the settings give it; empty: nothing can be sent.
  explicit AmplitudeExposure(const std::string& analyticsHost);

  // The event's JSON text in the service's layout (a leading line break, CRLF lines,
  // space indents). Every value is escaped, so the text is one valid JSON object for
  // any key, device id, flag name or variant; bytes that are not UTF-8 become U+FFFD.
  static std::string Body(const std::string& apiKey, const std::string& deviceId,
                          const std::string& flagKey, const std::string& variant);

  // Posts the event and logs the outcome; never sent a second time, by us or by curl. Run as a
  // routine of a component of `world`; this object may go as soon as the routine has started.
  engine::Routine PostExposureEvent(engine::World& world, std::string apiKey, std::string deviceId,
                                    std::string flagKey, std::string variant) const;

  const std::string& ApiUrl() const { return apiUrl; }

 private:
  std::string apiUrl;
};
