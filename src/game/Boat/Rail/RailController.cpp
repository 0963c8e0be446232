/*
 * Moves a line of boats along a belt and sends a boat that enters the rail's trigger back to the
 * end of the line. _listOfBoat holds them in order, last boat at the back, and a boat leaves it
 * through its OnRemoveBoat event. Boat events also switch _isMoving: a departure pauses the belt
 * for a moment, while a lurch stops it until the boat is back. The rail hears these events only
 * after RegisterBoatEvents(true).
 */
#include "Boat/Rail/RailController.h"

#include <algorithm>

#include "Boat/BoatBehaviour.h"
#include "Boat/BoatHolding.h"
#include "engine/game_object.h"
#include "engine/physics/collider.h"
#include "engine/render/material.h"
#include "engine/transform.h"
#include "engine/world.h"

namespace {
constexpr float kStartDepth = -5.f;
constexpr float kReturnDepth = -10.f;
constexpr float kDeparturePauseSeconds = 1.f;
constexpr float kTextureSpeedDivisor = 5.f;
}  // namespace

void RailController::RegisterBoatEvents(bool subscribe) {
  // Filtered before subscribing, so the rail does not listen to a boat that another holder has
  // taken.
  if (subscribe) TakeHeldBoats(_listOfBoat, *this);
  for (BoatBehaviour* boat : _listOfBoat) {
    if (!boat) continue;
    if (subscribe) {
      boat->OnMovingAction.Add(this, &RailController::MovingAction);
      boat->OnMovingBoat.Add(this, &RailController::Moving);
      boat->OnRemoveBoat.Add(this, &RailController::RemoveBoat);
    } else {
      boat->OnMovingAction.Remove(this, &RailController::MovingAction);
      boat->OnMovingBoat.Remove(this, &RailController::Moving);
      boat->OnRemoveBoat.Remove(this, &RailController::RemoveBoat);
    }
  }
}

void RailController::InitialSetup() {
  _isMoving = true;
  if (_railMaterial) _railMaterial->mainTextureOffset = engine::Vec2(0.f);
  float position = 0.f;
  for (BoatBehaviour* boat : _listOfBoat) {
    // With a spacing of 3 the boats stand at local x -3, -6 and -9; a null entry still uses up its
    // place.
    position -= _spaceLength;
    if (boat) SetupBoatPosition(*boat, position);
  }
}

void RailController::SetupBoatPosition(BoatBehaviour& boat, float position) {
  engine::Transform& node = boat.GetTransform();
  node.SetParent(_transformParent, true);
  node.SetLocalPosition({position, kStartDepth, 0.f});
  node.SetLocalEulerAngles(engine::Vec3(0.f));
}

void RailController::Update() {
  if (_isMoving) RailMovement();
}

void RailController::RailMovement() {
  const float delta = GetWorld().GetClock().DeltaTime();
  if (_railMaterial) _railMaterial->mainTextureOffset.x += _speed * delta / kTextureSpeedDivisor;
  // The belt runs along its line's own +x, wherever the rail is turned; a rail
  // laid as authored has that axis along world -x.
  engine::Vec3 along(-1.f, 0.f, 0.f);
  if (_transformParent) along = _transformParent->Rotation() * engine::Vec3(1.f, 0.f, 0.f);
  const engine::Vec3 step = along * (_speed * delta);
  if (step == engine::Vec3(0.f)) return;  // a belt at rest leaves its boats where they are
  for (BoatBehaviour* boat : _listOfBoat) {
    if (!boat) continue;
    engine::Transform& node = boat->GetTransform();
    node.SetPosition(node.Position() + step);
    // A boat riding the belt is part of the belt's loop on screen; one tapped (sailing
    // off, still on the list until it arrives, or lurching) moves of its own.
    if (boat->CanMoving()) node.MarkCarriedByLoop();
  }
}

void RailController::OnTriggerEnter(engine::Collider& other) {
  auto* boat = other.Owner().GetComponent<BoatBehaviour>();
  auto it = std::find(_listOfBoat.begin(), _listOfBoat.end(), boat);
  if (!boat || it == _listOfBoat.end()) return;
  // Erased first, so that back() below is the last of the other boats and not this one.
  _listOfBoat.erase(it);
  float x = 0.f;
  // The boat goes one spacing behind the last: -6 with a spacing of 3 gives -9. With the last boat
  // at 5, the result 2 is capped to 0, so a boat does not rejoin ahead of the line's origin.
  if (!_listOfBoat.empty() && _listOfBoat.back())
    x = std::min(_listOfBoat.back()->GetTransform().LocalPosition().x - _spaceLength, 0.f);
  boat->GetTransform().SetLocalPosition({x, kReturnDepth, 0.f});
  _listOfBoat.push_back(boat);
}

void RailController::MovingAction(BoatBehaviour* /*boat*/, bool isMoving) {
  _isMoving = isMoving;
  if (isMoving) StartRoutine(StopMovementTemporarily());
}

engine::Routine RailController::StopMovementTemporarily() {
  _isMoving = false;
  co_await engine::WaitForSeconds{kDeparturePauseSeconds};
  // The routine restarts the belt itself, because a boat that sails off raises no OnMovingBoat
  // event to do it.
  _isMoving = true;
}

void RailController::Moving(bool isMoving) {
  _isMoving = isMoving;
}

void RailController::RemoveBoat(BoatBehaviour* boat) {
  std::erase(_listOfBoat, boat);
}

void MoveBoatToRail::OnTriggerEnter(engine::Collider& other) {
  auto* boat = other.Owner().GetComponent<BoatBehaviour>();
  if (!boat) return;
  engine::Transform& node = boat->GetTransform();
  // Boats are placed at local y -5, or -10 when sent back; this trigger raises them to 0 and keeps
  // x, so the spacing in the line holds.
  node.SetLocalPosition({node.LocalPosition().x, 0.f, 0.f});
}
