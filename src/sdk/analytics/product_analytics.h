#pragma once
// The product-analytics service as the game sees it: events by name, with or without
// properties, delivered to the service's HTTP upload endpoint, and the device id the
// service knows this install by.

#include <string>
#include <string_view>

#include "sdk/analytics/event.h"

namespace sdk {

// The upload endpoint's path on the service's host.
inline constexpr std::string_view kProductUploadPath = "/2/httpapi";

class ProductAnalytics {
 public:
  virtual ~ProductAnalytics() = default;

  // The full upload address ("https://host/2/httpapi"); empty: nothing is sent.
  virtual void SetServerUrl(std::string url) = 0;
  // A log line for each event logged and each batch delivered.
  virtual void SetLogging(bool on) = 0;
  // Events carry the session they belong to (a session begins at Init).
  virtual void SetTrackingSessionEvents(bool on) = 0;
  // Events logged before this are dropped (with a log line); an empty key records
  // events locally and sends nothing.
  virtual void Init(std::string apiKey) = 0;
  virtual bool Initialized() const = 0;

  virtual void LogEvent(std::string eventType) = 0;
  virtual void LogEvent(std::string eventType, EventFields properties) = 0;

  // Kept by the service's own layer from the first run of the install on.
  virtual const std::string& GetDeviceId() const = 0;
};

}  // namespace sdk
