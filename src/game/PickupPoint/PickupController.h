#pragma once
// The dock area at the head of the walkway. The head passenger waits in its
// volume; each passenger reported there goes to a dock whose boat has its colour
// and a free seat, preferring a dock already boarding. When no dock can take the
// passenger, the queue is told it is stuck and, a frame later, the board is
// checked: every ordinary dock holding a docked boat of another colour, with no
// boat on its way to any dock, is out of space. It also builds the docks' destination list and
// shows the waiting count.

#include <vector>

#include "engine/component.h"
#include "engine/multicast.h"
#include "engine/object.h"
#include "engine/routine.h"

namespace engine {
class BoxCollider;
class Collider;
class TextMesh;
}  // namespace engine
class BoatPickupPoint;
class CheckPointSO;
class NpcConfiguration;
class RaiseEventSO;
class SpawnNPCSO;
class TargetColorSO;

class PickupController : public engine::Component {
 public:
  // Scene data. The volume is on this component's object.
  std::vector<BoatPickupPoint*> _pickupPoints;  // matching order and destination order
  CheckPointSO* _pickupPointSO = nullptr;
  engine::BoxCollider* _boxCollider = nullptr;
  SpawnNPCSO* _amount = nullptr;
  engine::TextMesh* _waitingAmount = nullptr;
  RaiseEventSO* _loseEvent = nullptr;  // out-of-space

  // A passenger has been sent to a boat: the queue moves up and drops it.
  engine::Multicast<NpcConfiguration*> OnMoveForward;
  // A dock could not take the head passenger.
  engine::Multicast<> OnStuck;

  void GetDestination();
  void EnableTrigger(bool isTrigger);
  void GetDockPosition(NpcConfiguration* npc);

  NpcConfiguration* CurrentNpc() const { return _npc.Get(); }
  TargetColorSO* CurrentColor() const { return _currentColorSO; }
  // The passenger standing at the head now: the last one reported in the volume,
  // while it still waits in the queue; nobody before the first has walked in and
  // between one being sent and the next arriving.
  NpcConfiguration* HeadNpc() const;
  // Nothing on the board can take a passenger of `head`'s colour: every ordinary
  // dock holds a docked boat of another colour, and no boat is on its way to a dock
  // (one flying to the VIP dock may be the one the passenger needs).
  bool OutOfSpaceFor(const TargetColorSO* head) const;

  void OnTriggerEnter(engine::Collider& other) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void SendNpc(BoatPickupPoint& dock, NpcConfiguration* npc);
  engine::Routine CheckOverGame();

  engine::Ref<NpcConfiguration> _npc;
  TargetColorSO* _currentColorSO = nullptr;
  // The docks listened to; at a scene's end they may go before this component.
  std::vector<engine::Ref<BoatPickupPoint>> _listenedDocks;
};
