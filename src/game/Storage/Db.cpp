/*
 * Publishes two stores, both opened on the world's key-value store, through static pointers that
 * stay valid only while the instance owning them lives.
 */
#include "Storage/Db.h"

#include "engine/game_object.h"
#include "engine/store/world_store.h"
#include "engine/world.h"

namespace Storage {

void Db::Awake() {
  if (instance.Alive()) {
    SetEnabled(false);
    GetWorld().Destroy(Owner());
    return;
  }
  GetWorld().DontDestroyOnLoad(Owner());
  owned_ = std::make_unique<LocalDb>(engine::Store(GetWorld()));
  storage = owned_.get();
  ownedPlayer_ = std::make_unique<PlayerDatabase>(engine::Store(GetWorld()));
  player = ownedPlayer_.get();
  instance = this;
}

void Db::OnDestroy() {
  // A duplicate never became the instance, so its destruction must leave the survivor's pointers
  // set.
  if (instance == this) {
    storage = nullptr;
    player = nullptr;
  }
}

}  // namespace Storage
