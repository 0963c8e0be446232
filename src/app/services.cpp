#include "app/services.h"

#include "Storage/Db.h"
#include "engine/device/device_facts.h"
#include "engine/game_object.h"
#include "engine/net/http_client.h"
#include "engine/store/world_store.h"
#include "engine/world.h"

namespace app {

void InstallServices(engine::World& world, const engine::Settings& settings) {
  engine::Http(world, settings);
  engine::Device(world, settings);
}

ServiceObjects BuildServiceObjects(engine::World& world, const std::filesystem::path& contentDir,
                                   const std::filesystem::path& dataDir) {
  if (!dataDir.empty()) engine::OpenStore(world, dataDir);
  ServiceObjects objects;
  // Progress must be open before any level controller reads it.
  objects.db = &world.CreateObject("Db").AddComponent<Storage::Db>();
  objects.network = BuildNetworkChecker(world, contentDir.string());
  // Built in the active scene; a run that loads its scenes would otherwise take
  // the popup down with the first of them.
  if (objects.network.root) world.DontDestroyOnLoad(*objects.network.root);
  return objects;
}

}  // namespace app
