/*
 * Points a tutorial hand at a list of boats, one at a time. Start finds the boats by name, gives
 * each an anchor object and attaches the hand to the first anchor. When a boat departs, its entry
 * is removed and the hand goes to the first one left, until the last departure hides it. Entry i
 * of `_boats` and of `_pointObjects` must belong to the same boat, and Update keeps the hand
 * turned towards the camera.
 */
#include "Tutorial/FirstTutorial.h"

#include <algorithm>
#include <cmath>

#include "Boat/BoatBehaviour.h"
#include "engine/game_object.h"
#include "engine/physics/camera.h"
#include "engine/render/renderers.h"
#include "engine/transform.h"
#include "engine/world.h"

void FirstTutorial::Connect(BoatBehaviour& boat) {
  boat.OnFirstMoveAction.Add(this, &FirstTutorial::ShowTutorial);
  // A boat the VIP booster carries off never sets off by itself; its hand-over is
  // its departure, or the hand would point at an empty place for the rest of the map.
  boat.OnTakenToVip.Add(this, &FirstTutorial::ShowTutorial);
}

void FirstTutorial::Disconnect(BoatBehaviour& boat) {
  boat.OnFirstMoveAction.Remove(this, &FirstTutorial::ShowTutorial);
  boat.OnTakenToVip.Remove(this, &FirstTutorial::ShowTutorial);
}

void FirstTutorial::OnEnable() {
  for (BoatBehaviour* boat : _boats) Connect(*boat);
}

void FirstTutorial::OnDisable() {
  for (BoatBehaviour* boat : _boats) Disconnect(*boat);
}

void FirstTutorial::Start() {
  if (!bound_) BindBoats();
  AttachHand();
}

void FirstTutorial::BindBoats() {
  // Set before the parent check, so Start does not bind again even when there was no map.
  bound_ = true;
  engine::Transform* map = GetTransform().Parent();
  if (!map) return;
  for (const std::string& name : _boatNames) {
    BoatBehaviour* found = nullptr;
    // There is no early exit, so the last boat with a matching name wins.
    for (BoatBehaviour* boat : map->Owner().GetComponentsInChildren<BoatBehaviour>(true))
      if (boat->Owner().Name() == name) found = boat;
    // Unknown names and boats already listed are skipped; the order of `_boatNames` decides the
    // hand's order.
    if (!found || std::find(_boats.begin(), _boats.end(), found) != _boats.end()) continue;
    engine::GameObject& anchor = GetWorld().CreateObject("HandAnchor", &found->GetTransform());
    anchor.GetTransform().SetLocalPosition(_anchorOffset);
    _boats.push_back(found);
    _pointObjects.push_back(&anchor);
    // While disabled, the boat is left unconnected, because OnEnable will connect everything in
    // the list.
    if (IsActiveAndEnabled()) Connect(*found);
  }
}

engine::Transform* FirstTutorial::Hand() const {
  if (_hand) return _hand;
  return _sprite ? &_sprite->GetTransform() : nullptr;
}

void FirstTutorial::AttachHand() {
  if (!Hand() || _pointObjects.empty()) return;
  engine::Transform& hand = *Hand();
  // The anchor's own placement puts the hand over its boat: the hand keeps its
  // world placement when re-attached, so it is moved onto the anchor here.
  hand.SetParent(&_pointObjects.front()->GetTransform(), true);
  hand.SetLocalPosition(engine::Vec3(0));
}

void FirstTutorial::ShowTutorial(BoatBehaviour* boat) {
  if (_messageObject) _messageObject->SetActive(false);
  if (_boats.size() < 2) {
    if (Hand()) Hand()->Owner().SetActive(false);
    return;
  }
  // The anchor goes first, while the boat's index still matches. With boats A, B and C, B leaving
  // keeps the hand on A, then A leaving moves it to C, and C leaving hides it above.
  for (size_t i = _boats.size(); i-- > 0;) {
    if (_boats[i] != boat) continue;
    _pointObjects.erase(_pointObjects.begin() + static_cast<std::ptrdiff_t>(i));
    AttachHand();
  }
  auto it = std::find(_boats.begin(), _boats.end(), boat);
  if (it != _boats.end()) {
    Disconnect(**it);
    _boats.erase(it);
  }
}

void FirstTutorial::Update() {
  if (!Hand() || !Hand()->Owner().ActiveInHierarchy()) return;
  engine::Camera* camera = engine::Camera::Main(GetWorld());
  if (!camera) return;
  engine::Transform& hand = *Hand();
  const engine::Vec3 from = hand.Position();
  const engine::Vec3 to = camera->GetTransform().Position();
  const engine::Vec3 direction(to.x - from.x, 0, to.z - from.z);
  // With the camera almost straight above or below there is no horizontal direction to face, so
  // the hand keeps its last rotation.
  if (glm::dot(direction, direction) < 1e-10f) return;
  // Only the yaw follows the camera; pitch and roll stay at their set values.
  const float yaw = engine::QuatToEuler(engine::LookRotation(direction)).y;
  hand.SetEulerAngles({_pitch, yaw, _roll});
}
