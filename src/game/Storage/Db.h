#pragma once
// The scene component that owns the progress store for the whole run. The first `Db`
// to wake survives scene loads and opens the store on the world's key-value store;
// any later one, while the first is alive, destroys its own scene object.

#include <memory>

#include "Storage/LocalDb.h"
#include "Storage/PlayerDatabase.h"
#include "engine/component.h"
#include "engine/object.h"

namespace Storage {

class Db : public engine::Component {
 public:
  // The run's progress store; null until the first Db has woken (and after it is gone).
  static inline LocalDb* storage = nullptr;
  // The player's switches and the tips seen; opened with the progress store.
  static inline PlayerDatabase* player = nullptr;
  static Db* Intance() { return instance.Get(); }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  static inline engine::Ref<Db> instance;
  std::unique_ptr<LocalDb> owned_;
  std::unique_ptr<PlayerDatabase> ownedPlayer_;
};

}  // namespace Storage
