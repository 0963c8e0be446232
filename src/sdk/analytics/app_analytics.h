#pragma once
// The platform's app-analytics service as the game sees it: a dependency check that
// completes on another thread, and events by name with typed parameters.

#include <functional>
#include <string>
#include <string_view>

#include "sdk/analytics/event.h"

namespace sdk {

// The check's result; 0 means the service can be used.
enum class DependencyStatus : int {
  Available = 0,
  UnavailableDisabled = 1,
  UnavailableInvalid = 2,
  UnavailableMissing = 3,
  UnavailablePermission = 4,
  UnavailableUpdateRequired = 5,
  UnavailableUpdating = 6,
  UnavailableOther = 7,
};

class AppAnalytics {
 public:
  // The service's standard event and parameter names.
  static constexpr std::string_view kEventLevelStart = "level_start";
  static constexpr std::string_view kEventLevelEnd = "level_end";
  static constexpr std::string_view kParameterLevelName = "level_name";
  static constexpr std::string_view kParameterSuccess = "success";

  virtual ~AppAnalytics() = default;

  // Runs the check beside the game (on a thread of the service, or from a later frame
  // where there are no threads) and calls `done` there with its status.
  virtual void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) = 0;

  virtual void LogEvent(std::string name) = 0;
  // Parameter values are texts or doubles.
  virtual void LogEvent(std::string name, EventFields parameters) = 0;
};

}  // namespace sdk
