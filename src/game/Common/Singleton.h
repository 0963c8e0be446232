#pragma once
// The one-instance component base of the long-lived controllers. The first component
// of a class to wake registers itself; any later one, while the first is alive,
// destroys its own scene object and does nothing else. A destroyed instance counts as
// absent, so the next component of the class takes over.

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/object.h"
#include "engine/world.h"

namespace KX::Utils {

template <class T>
class Singleton : public engine::Component {
 public:
  // The registered component, or null when none is alive.
  static T* Instance() { return instance.Get(); }

  // Set in the scene: the object survives scene loads once registered.
  bool dontDestroyOnLoad = false;

 protected:
  // The class's own start-up work; runs once, at the end of registration.
  virtual void CustomAwake() {}

  void Awake() final {
    if (instance.Alive()) {
      // Switched off first so the duplicate never goes live before its object goes.
      SetEnabled(false);
      GetWorld().Destroy(Owner());
      return;
    }
    instance = static_cast<T*>(this);
    if (dontDestroyOnLoad) GetWorld().DontDestroyOnLoad(Owner());
    CustomAwake();
  }

 private:
  static inline engine::Ref<T> instance;
};

}  // namespace KX::Utils
