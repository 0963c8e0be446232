#pragma once
// What a run sets up before its first scene: the engine services from the settings
// (the HTTP client's time-out, the device facts' forced-offline switch), the data
// folder's store, and the long-lived service objects that outlive every scene (the
// progress store and the network checker with its popup).

#include <filesystem>

#include "InternetChecker/NetworkHub/NetworkPopup.h"

namespace engine {
class Settings;
class World;
}  // namespace engine
namespace Storage {
class Db;
}

namespace app {

void InstallServices(engine::World& world, const engine::Settings& settings);

struct ServiceObjects {
  Storage::Db* db = nullptr;
  NetworkCheckerNodes network;
};

// Opens the data folder's store for the world (empty: a store in memory) and builds the
// service objects into the scene that survives scene loads. Throws ContentError when
// the popup's content is faulty.
ServiceObjects BuildServiceObjects(engine::World& world, const std::filesystem::path& contentDir,
                                   const std::filesystem::path& dataDir);

}  // namespace app
