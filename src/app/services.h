#pragma once
// What a run sets up before its first scene: the engine services from the settings
// (the HTTP client's time-out and CA file, the device facts' forced-offline switch, the
// long-lived product-analytics controller with the remote flags, which fetches them on
// its first frame), the data folder's store, and the long-lived service objects that
// outlive every scene (the progress store and the network checker with its popup).

#include <filesystem>

#include "InternetChecker/NetworkHub/NetworkPopup.h"

namespace engine {
class Settings;
class World;
}  // namespace engine
namespace Storage {
class Db;
}
namespace KX::Analytic {
class GameAnalyticController;
class FirebaseAnalyticController;
}  // namespace KX::Analytic

namespace app {

void InstallServices(engine::World& world, const engine::Settings& settings);

struct ServiceObjects {
  Storage::Db* db = nullptr;
  NetworkCheckerNodes network;
  KX::Analytic::GameAnalyticController* gameAnalytics = nullptr;
  KX::Analytic::FirebaseAnalyticController* appAnalytics = nullptr;
};

// Opens the data folder's store and analytics (empty: both in memory, nothing sent)
// and builds the service objects into the scene that survives scene loads. Throws
// ContentError when the popup's content is faulty. `settings`, when given, configure
// the analytics services. Without `keepProgress` the store stays in memory (the
// analytics still go to the data folder): a run that must not move the player's
// progress.
ServiceObjects BuildServiceObjects(engine::World& world, const std::filesystem::path& contentDir,
                                   const std::filesystem::path& dataDir,
                                   const engine::Settings* settings = nullptr,
                                   bool keepProgress = true);

// Every service the level scene calls, registered before its first scene wakes: the
// engine services and the product-analytics controller with the remote flags
// (InstallServices), the store, analytics and service objects (BuildServiceObjects),
// and the ad mediation over the desktop ad network and consent SDK (BuildAdServices;
// `window`: the player acts on ads and forms). The settings are the run's as they are:
// AddDesktopAdSettings lays the desktop build's ad settings beneath them. Without
// `keepProgress` the progress lives for the run only (BuildServiceObjects). Throws
// ContentError when the content is faulty.
ServiceObjects BuildRunServices(engine::World& world, const engine::Settings& settings,
                                const std::filesystem::path& contentDir,
                                const std::filesystem::path& dataDir, bool window = false,
                                bool keepProgress = true);

}  // namespace app
