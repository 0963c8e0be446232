/*
 * Lets boats out in list order, driven by the boats' own events. RegisterBoatEvents subscribes to
 * the boats in the list, InitialSetup hides them and sends out the first, and an OnMovingAction
 * from a subscribed boat sends out the next. Subscribing has to come before Start, since a boat
 * leaves the list on its way out and would otherwise be missed.
 */
#include "Boat/Basement/BasementController.h"

#include <string>

#include "Boat/BoatBehaviour.h"
#include "Boat/BoatConfiguration.h"
#include "Boat/BoatHolding.h"
#include "Configuration/SO/TargetColorSO.h"
#include "engine/game_object.h"
#include "engine/render/renderers.h"
#include "engine/transform.h"

void BasementController::RegisterBoatEvents(bool subscribe) {
  if (subscribe) TakeHeldBoats(_listOfBoat, *this);
  for (BoatBehaviour* boat : _listOfBoat) {
    if (!boat) continue;
    if (subscribe)
      boat->OnMovingAction.Add(this, &BasementController::MoveToDestination);
    else
      boat->OnMovingAction.Remove(this, &BasementController::MoveToDestination);
  }
}

void BasementController::InitialSetup() {
  for (BoatBehaviour* boat : _listOfBoat)
    if (boat) SetupBoatPosition(*boat);
  if (!_listOfBoat.empty() && _listOfBoat.front()) MoveBoatToFirstPoint(*_listOfBoat.front());
}

void BasementController::SetupBoatPosition(BoatBehaviour& boat) {
  engine::Transform& node = boat.GetTransform();
  node.SetParent(_transformParent, true);
  node.SetLocalPosition(engine::Vec3(0.f));
  node.SetLocalEulerAngles(engine::Vec3(0.f));
  boat.Owner().SetActive(false);
}

void BasementController::MoveBoatToFirstPoint(BoatBehaviour& boat) {
  // Switched on before the move, since SetupBoatPosition left the boat inactive.
  boat.Owner().SetActive(true);
  const engine::Vec3 point = _destination ? _destination->Position() : GetTransform().Position();
  boat.MoveToPoint(point, _timeDuration);
  // Erased before the two refreshes, so that they describe the boats left inside: with three boats
  // listed, the figure shows 2 and the body takes the second boat's colour.
  std::erase(_listOfBoat, &boat);
  GetNextBoatColor();
  SetAmountOfSlot();
}

void BasementController::GetNextBoatColor() {
  if (!_meshRenderer) return;
  const TargetColorSO* color = _defaultColor;
  if (!_listOfBoat.empty() && _listOfBoat.front()) {
    if (auto* config = _listOfBoat.front()->Owner().GetComponent<BoatConfiguration>())
      color = config->Color;
  }
  _meshRenderer->SetMaterial(color ? color->Material : nullptr);
}

void BasementController::SetAmountOfSlot() {
  if (_amount) _amount->text = std::to_string(_listOfBoat.size());
}

void BasementController::MoveToDestination(BoatBehaviour* /*boat*/, bool /*isMoving*/) {
  if (_listOfBoat.empty() || !_listOfBoat.front()) return;
  MoveBoatToFirstPoint(*_listOfBoat.front());
}
