#pragma once
// A template (prefab): a named recipe that builds an object and its subtree. The
// world instantiates it under a parent and wakes the whole subtree only once it
// is complete, so components can rely on their siblings in Awake.

#include <functional>
#include <string>

namespace engine {

class GameObject;

struct Template {
  std::string name;
  std::function<void(GameObject&)> build;
};

}  // namespace engine
