#include "Control/IdleHint.h"

#include "Boat/BoatBehaviour.h"
#include "Boat/BoatConfiguration.h"
#include "engine/game_object.h"
#include "engine/transform.h"

namespace {

struct Search {
  float waterLevel;
  const TargetColorSO* wanted;
  BoatBehaviour* first = nullptr;
  BoatBehaviour* found = nullptr;  // of the wanted colour: the search ends

  // Walks the tree in order, without a list of its own: the hint looks twice a second
  // on a board at rest, whose frames allocate nothing.
  void Visit(engine::Transform& node) {
    if (found || !node.Owner().ActiveInHierarchy()) return;
    if (auto* boat = node.Owner().GetComponent<BoatBehaviour>()) Consider(*boat);
    for (engine::Transform* child : node.Children()) Visit(*child);
  }
  void Consider(BoatBehaviour& boat) {
    // Cheap tests first: the cast is made only for a boat that could be tapped.
    if (!boat.CanMoving() || boat.GetTransform().Position().y < waterLevel) return;
    const auto* config = boat.Owner().GetComponent<BoatConfiguration>();
    const bool ofWanted = wanted && config && config->Color == wanted;
    if ((first && !ofWanted) || !boat.CanSailNow()) return;
    if (ofWanted) found = &boat;
    if (!first) first = &boat;
  }
};

}  // namespace

BoatBehaviour* ChooseHintBoat(engine::Transform& boats, float waterLevel,
                              const TargetColorSO* wanted) {
  Search search{waterLevel, wanted};
  search.Visit(boats);
  return search.found ? search.found : search.first;
}
