/*
 * Connects the analytics SDK, the stored session count and the remote flags. Configure must run
 * before Start, because Init passes the key and hosts on at once. Each fetch hands the database to
 * the flags component and runs as a routine of this controller.
 */
#include "RemoteFlags/AmplitudeController.h"

#include "RemoteFlags/AmplitudeExposure.h"
#include "engine/log.h"
#include "engine/net/http_client.h"
#include "engine/settings_keys.h"
#include "engine/store/world_store.h"
#include "engine/world.h"
#include "sdk/analytics/analytics_sdk.h"

void AmplitudeController::Configure(const engine::Settings& settings) {
  AMPLITUDE_API_KEY = engine::setting::Value(settings, engine::setting::kAnalyticsApiKey);
  analyticsHost = engine::setting::Value(settings, engine::setting::kAnalyticsHost);
  experimentHost = engine::setting::Value(settings, engine::setting::kExperimentHost);
}

void AmplitudeController::Start() {
  Init();
  StartRoutine(InitAgain());
}

void AmplitudeController::Init() {
  amplitude = &sdk::Analytics(GetWorld()).Product();
  // Created before TrackingSession reads it and before GetRemote passes its raw pointer to the
  // flags component; this controller keeps ownership.
  db = std::make_unique<AmplitudeDatabase>(engine::Store(GetWorld()));
  amplitude->SetServerUrl(
      analyticsHost.empty() ? "" : engine::ServiceUrl(analyticsHost, sdk::kProductUploadPath));
  amplitude->SetLogging(true);
  amplitude->SetTrackingSessionEvents(true);
  // The server URL, logging and session tracking are set before this call, and the device id is
  // read for the fetch only after it.
  amplitude->Init(AMPLITUDE_API_KEY);
  if (tracking) tracking->Init(amplitude);
  TrackingSession();
  GetRemote();
  engine::Log::Info("Device id: " + amplitude->GetDeviceId());
}

engine::Routine AmplitudeController::InitAgain() {
  co_await engine::WaitForSeconds{kSecondFetchAfterSeconds};
  GetRemote();
}

void AmplitudeController::GetRemote() {
  if (!remote) return;
  remote->SetRemoteToDB(db.get());
  StartRoutine(remote->GetRemoteConfig(AMPLITUDE_API_KEY, experimentHost, DeviceId()));
}

// The stored count goes 0, 1, 2 over the first runs: 0 logs the first event, 1 the second, and
// from 2 on nothing is logged or written.
void AmplitudeController::TrackingSession() {
  const int32_t session = db->SESSION();
  if (session == 0) amplitude->LogEvent("fisrt session");
  if (session == 1) amplitude->LogEvent("second session");
  if (session == 0 || session == 1) db->SESSION(session + 1);
}

void AmplitudeController::SendExposureEvent(FlagKey flagKey) {
  AmplitudeExposure exposure(analyticsHost);
  const std::string name(FlagKeyName(flagKey));
  // Without a flags component, or when the answer gives this flag no experiment variant, nothing
  // is posted.
  std::optional<std::string> variant = remote ? remote->GetKeyFromJson(name) : std::nullopt;
  if (variant)
    StartRoutine(
        exposure.PostExposureEvent(GetWorld(), AMPLITUDE_API_KEY, DeviceId(), name, *variant));
}
