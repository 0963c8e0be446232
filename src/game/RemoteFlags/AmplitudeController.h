#pragma once
// The product-analytics controller: starts the SDK, marks the first two sessions,
// fetches the remote flags twice (at start and one second of game time later) and
// posts the exposure events the flags' gate lets through.

#include <memory>
#include <string>

#include "Common/Singleton.h"
#include "RemoteFlags/AmplitudeRemote.h"
#include "RemoteFlags/FlagKey.h"
#include "Storage/AmplitudeDatabase.h"
#include "Tracking/AmplitudeTracking.h"
#include "engine/routine.h"
#include "sdk/analytics/product_analytics.h"

namespace engine {
class Settings;
}

class AmplitudeController : public KX::Utils::Singleton<AmplitudeController> {
 public:
  // Game seconds from start-up to the second fetch; a rule of the flags, not a tuning value.
  static constexpr float kSecondFetchAfterSeconds = 1.f;

  // Set in the scene: the gameplay events (handed the SDK at Init) and the flags.
  AmplitudeTracking* tracking = nullptr;
  AmplitudeRemote* remote = nullptr;

  AmplitudeTracking* Tracking() const { return tracking; }
  AmplitudeRemote* Remote() const { return remote; }

  // The API key and the two hosts from the settings.
  void Configure(const engine::Settings& settings);

  void Init();
  engine::Routine InitAgain();
  void GetRemote();
  void TrackingSession();
  // Posts the flag's exposure when the answer names a variant for it.
  void SendExposureEvent(FlagKey flagKey);

  // The id the product-analytics SDK knows this install by; empty before Init.
  std::string DeviceId() const { return amplitude ? amplitude->GetDeviceId() : std::string(); }
  AmplitudeDatabase* Database() const { return db.get(); }

 protected:
  void Start() override;

 private:
  std::string AMPLITUDE_API_KEY;
  std::string analyticsHost;
  std::string experimentHost;
  sdk::ProductAnalytics* amplitude = nullptr;
  std::unique_ptr<AmplitudeDatabase> db;
};
