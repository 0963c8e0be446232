#include "sdk/analytics/analytics_layers.h"

namespace sdk {

AppAnalyticsLayer::~AppAnalyticsLayer() {
  std::lock_guard lock(mutex_);
  for (auto& check : checks_) check->Finish();
}

void AppAnalyticsLayer::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) {
  std::lock_guard lock(mutex_);
  // The answer comes beside the game: from a thread, or from a later frame.
  checks_.push_back(engine::Background().Start([status = status_, done = std::move(done)] {
    if (done) done(status);
  }));
}

void AppAnalyticsLayer::LogEvent(std::string name, EventFields parameters) {
  // The service takes texts and doubles only.
  for (EventField& parameter : parameters) {
    if (const int64_t* whole = std::get_if<int64_t>(&parameter.value))
      parameter.value = static_cast<double>(*whole);
    else if (const bool* flag = std::get_if<bool>(&parameter.value))
      parameter.value = std::string(*flag ? "true" : "false");
  }
  recorder_.Record(AnalyticsService::App, std::move(name), std::move(parameters));
}

}  // namespace sdk
