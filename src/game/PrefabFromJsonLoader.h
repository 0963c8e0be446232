#pragma once
// Builds a level file into the level's content: boats of three sizes, basements,
// rails and the container nodes that group them. Boats join their colour groups
// as they are built; basements and rails get the boats the file gives them.

#include <string>
#include <vector>

#include "PrefabData.h"
#include "engine/component.h"

namespace engine {
class GameObject;
class Transform;
struct Template;
}  // namespace engine
class GroupManager;
struct LevelText;

class PrefabFromJsonLoader : public engine::Component {
 public:
  const engine::Template* _smallBoat = nullptr;
  const engine::Template* _mediumBoat = nullptr;
  const engine::Template* _largeBoat = nullptr;
  const engine::Template* _basement = nullptr;
  const engine::Template* _rail = nullptr;
  GroupManager* _groupManager = nullptr;

  // Builds the level under this component's node. Returns false, with the faults in
  // Errors(), when the text is not a sound level; objects built before a fault stay.
  bool LoadPrefabFromData(const LevelText* jsonFile);
  void InstantiatePrefabFromData(const PrefabData& prefabData, engine::Transform* parent);
  void CreateComponentFromData(engine::GameObject& /*obj*/, const ComponentData& /*componentData*/,
                               const PrefabData& /*prefabData*/) {}

  // The content errors of the last load, each naming the file and the fault.
  const std::vector<std::string>& Errors() const { return errors_; }

 private:
  void Fail(const std::string& what);
  void CheckRoot(const PrefabData& root);

  std::string source_;
  std::vector<std::string> errors_;
};
