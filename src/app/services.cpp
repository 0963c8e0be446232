#include "app/services.h"

#include "Analytics/FirebaseAnalyticController.h"
#include "Analytics/GameAnalyticController.h"
#include "RemoteFlags/AmplitudeServices.h"
#include "Storage/Db.h"
#include "app/ad_services.h"
#include "engine/device/device_facts.h"
#include "engine/game_object.h"
#include "engine/net/http_client.h"
#include "engine/store/world_store.h"
#include "engine/world.h"
#include "sdk/analytics/analytics_sdk.h"

namespace app {

void InstallServices(engine::World& world, const engine::Settings& settings) {
  engine::Http(world, settings);
  engine::Device(world, settings);
  AddAmplitude(world, settings);
}

ServiceObjects BuildServiceObjects(engine::World& world, const std::filesystem::path& contentDir,
                                   const std::filesystem::path& dataDir,
                                   const engine::Settings* settings, bool keepProgress) {
  if (!dataDir.empty() && keepProgress) engine::OpenStore(world, dataDir);
  // Before anything can raise an event: the events file and the outbox open here.
  sdk::InstallAnalytics(world, sdk::AnalyticsOptions::FromSettings(
                                   settings ? *settings : engine::Settings(), dataDir));
  ServiceObjects objects;
  // Progress must be open before any level controller reads it.
  objects.db = &world.CreateObject("Db").AddComponent<Storage::Db>();
  objects.network = BuildNetworkChecker(world, contentDir.string());
  // Built in the active scene; a run that loads its scenes would otherwise take
  // the popup down with the first of them.
  if (objects.network.root) world.DontDestroyOnLoad(*objects.network.root);
  // The analytics controllers live for the whole run, as the "Tracking" scene keeps them.
  engine::GameObject& tracking = world.CreateObject("Tracking");
  tracking.SetActive(false);
  auto& gameAnalytics = tracking.AddComponent<KX::Analytic::GameAnalyticController>();
  auto& appAnalytics = tracking.AddComponent<KX::Analytic::FirebaseAnalyticController>();
  gameAnalytics.dontDestroyOnLoad = appAnalytics.dontDestroyOnLoad = true;
  tracking.SetActive(true);
  objects.gameAnalytics = &gameAnalytics;
  objects.appAnalytics = &appAnalytics;
  return objects;
}

ServiceObjects BuildRunServices(engine::World& world, const engine::Settings& settings,
                                const std::filesystem::path& contentDir,
                                const std::filesystem::path& dataDir, bool window,
                                bool keepProgress) {
  InstallServices(world, settings);
  ServiceObjects objects = BuildServiceObjects(world, contentDir, dataDir, &settings, keepProgress);
  BuildAdServices(world, settings, contentDir, {window, dataDir});
  return objects;
}

}  // namespace app
