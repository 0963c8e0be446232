/*
 * Ties one key-value store to each World, held in a system that is added on first use. A world
 * given no store gets one in memory.
 */
#include "engine/store/world_store.h"

#include "engine/log.h"
#include "engine/world.h"

namespace engine {
namespace {

struct WorldStore {
  std::unique_ptr<KeyValueStore> store;
};

WorldStore& Slot(World& world) {
  if (WorldStore* slot = world.GetSystem<WorldStore>()) return *slot;
  return world.AddSystem<WorldStore>();
}

}  // namespace

KeyValueStore& Store(World& world) {
  WorldStore& slot = Slot(world);
  if (!slot.store) slot.store = KeyValueStore::OpenInMemory();
  return *slot.store;
}

// Replacing a store destroys the previous one, so references obtained from Store before this call
// must not be used afterwards.
void UseStore(World& world, std::unique_ptr<KeyValueStore> store) {
  Slot(world).store = std::move(store);
}

KeyValueStore& OpenStore(World& world, const std::filesystem::path& dataDir) {
  StoreOpening opening = KeyValueStore::Open(dataDir / kStoreFileName);
  if (!opening.store) {
    Log::Error("progress is not kept in this run: the store of " + dataDir.string() +
               " cannot be opened");
    // The run goes on in memory: reads and writes work, but nothing outlives it.
    opening.store = KeyValueStore::OpenInMemory();
  }
  UseStore(world, std::move(opening.store));
  return Store(world);
}

}  // namespace engine
