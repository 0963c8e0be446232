#pragma once
// The world's key-value store: the one the game's keyed stores read and write. A run
// attaches the data folder's store at start-up; a world without one gets a store in
// memory, so tests and tools never touch a file they did not ask for.

#include <filesystem>
#include <memory>
#include <string>

#include "engine/store/key_value_store.h"

namespace engine {

class World;

KeyValueStore& Store(World& world);
// Replaces the world's store (before any component has read it).
void UseStore(World& world, std::unique_ptr<KeyValueStore> store);
// Opens the store file of a data folder for the world. A file that cannot be opened at
// all is logged and gives a store in memory, so the run goes on without progress.
KeyValueStore& OpenStore(World& world, const std::filesystem::path& dataDir);
// Why the data folder's store could not be opened, when OpenStore fell back to memory:
// nothing the run stores is kept. Empty otherwise.
const std::string& StoreNotKept(World& world);

}  // namespace engine
