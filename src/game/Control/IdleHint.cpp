#include "Control/IdleHint.h"

#include "Boat/BoatBehaviour.h"
#include "Boat/BoatConfiguration.h"
#include "engine/game_object.h"
#include "engine/transform.h"

BoatBehaviour* ChooseHintBoat(engine::Transform& boats, float waterLevel,
                              const TargetColorSO* wanted) {
  BoatBehaviour* first = nullptr;
  for (BoatBehaviour* boat : boats.Owner().GetComponentsInChildren<BoatBehaviour>()) {
    // Cheap tests first: the cast is made only for a boat that could be tapped.
    if (!boat->CanMoving() || boat->GetTransform().Position().y < waterLevel) continue;
    if (first && !wanted) break;
    const auto* config = boat->Owner().GetComponent<BoatConfiguration>();
    const bool ofWanted = wanted && config && config->Color == wanted;
    if (first && !ofWanted) continue;
    if (!boat->CanSailNow()) continue;
    if (ofWanted) return boat;
    first = boat;
  }
  return first;
}
