#pragma once
// One dock at the harbour edge. A boat sailing into its volume is configured
// (hood off, the dock takes its colour, an arrival bounce); passengers the dock
// area sends walk aboard one by one; a full boat waits, sails off along the exit
// path and the dock is free again.

#include <cstdint>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/multicast.h"
#include "engine/object.h"
#include "engine/routine.h"

namespace engine {
class Collider;
class GameObject;
class Transform;
}  // namespace engine
class BoatBehaviour;
class BoatConfiguration;
class NpcConfiguration;
class SlotSO;
class TargetColorSO;

class BoatPickupPoint : public engine::Component {
 public:
  // Scene data.
  ::SlotSO* SlotSO = nullptr;
  engine::Transform* DockTransform = nullptr;   // the berth, where the boat stops
  engine::Transform* RotateLocation = nullptr;  // the turning point in front of the berth
  // Where a boat sailing in lines up with the berth, when it is not the turning
  // point: the way in can then keep clear of the boats at the other docks while
  // the way out (from the turning point) keeps clear of the board's walls.
  engine::Transform* ApproachLocation = nullptr;
  engine::Transform* _locationToPickup = nullptr;  // passengers walk aboard from here
  engine::Transform* _lastCheckPoint = nullptr;    // the end of the exit path
  float _timeDelayToRemoveBoat = 0.5f;             // seconds between filling up and leaving
  engine::GameObject* _sprites = nullptr;          // floor marker, shown while empty
  engine::Vec3 _scaleVector{1.f};                  // the scale a docked boat bounces to

  // The colour of the boat that last docked here; it stays after the boat leaves.
  TargetColorSO* Color = nullptr;
  // false when a boat has entered, true when it has settled.
  engine::Multicast<bool> OnBoatEnter;

  bool CanMove(const NpcConfiguration* npc) const;
  void MoveNpcToBoat(NpcConfiguration* npc);
  int32_t SlotValid() const;
  void ChangeNpcColorByBoat();
  void CheckSlot();
  void ConfigureBoat();
  void HandleBoatEntry(engine::Collider& boatCollider);

  // The boat that last entered (kept after it leaves) and the passengers sent to it.
  BoatConfiguration* BoatConfig() const { return _boatConfig.Get(); }
  BoatBehaviour* Boat() const { return _boatBehaviour.Get(); }
  const std::vector<NpcConfiguration*>& BoardedNpcs() const { return _listNpc; }
  // A boat has been sent here (sailing, or carried by the VIP booster) and has not
  // entered yet; a full boat still leaving is not one.
  bool AwaitsBoat() const;

  void OnTriggerEnter(engine::Collider& other) override;

 protected:
  void Start() override;

 private:
  engine::Routine RemoveBoat();

  engine::Ref<BoatBehaviour> _boatBehaviour;
  engine::Ref<BoatConfiguration> _boatConfig;
  std::vector<NpcConfiguration*> _listNpc;
  bool _isLeaving = false;  // a full boat is on its way out, the slot still taken
};
