/*
 * Keeps one key-value store per world as a world system created on first use, and falls back to a
 * store in memory when none is attached or the data folder's file cannot be opened.
 */
#include "engine/store/world_store.h"

#include "engine/log.h"
#include "engine/world.h"

namespace engine {
namespace {

// The world's slot owns the store; a null pointer means none has been attached or asked for yet.
struct WorldStore {
  std::unique_ptr<KeyValueStore> store;
  std::string notKept;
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

void UseStore(World& world, std::unique_ptr<KeyValueStore> store) {
  // Destroys the store held before, so references obtained earlier from Store() dangle.
  Slot(world).store = std::move(store);
}

KeyValueStore& OpenStore(World& world, const std::filesystem::path& dataDir) {
  StoreOpening opening = KeyValueStore::Open(dataDir / kStoreFileName);
  std::string notKept;
  if (!opening.store) {
    notKept = "the store of " + dataDir.string() + " cannot be opened (" + opening.error + ")";
    Log::Error("progress is not kept in this run: the store of " + dataDir.string() +
               " cannot be opened");
    opening.store = KeyValueStore::OpenInMemory();
  }
  UseStore(world, std::move(opening.store));
  // Assigned on success as well, so an empty text clears the reason left by an earlier failed
  // opening.
  Slot(world).notKept = std::move(notKept);
  return Store(world);
}

const std::string& StoreNotKept(World& world) {
  return Slot(world).notKept;
}

}  // namespace engine
