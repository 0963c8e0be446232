#include "PickupPoint/PickupController.h"

#include <string>

#include "Event/RaiseEventSO.h"
#include "NPC/NpcConfiguration.h"
#include "NPC/SO/SpawnNPCSO.h"
#include "PickupPoint/BoatPickupPoint.h"
#include "PickupPoint/SO/CheckPointSO.h"
#include "PickupPoint/SO/SlotSO.h"
#include "engine/game_object.h"
#include "engine/physics/collider.h"
#include "engine/render/renderers.h"
#include "engine/transform.h"

void PickupController::OnEnable() {
  for (BoatPickupPoint* dock : _pickupPoints) {
    if (!dock) continue;
    dock->OnBoatEnter.Add(this, &PickupController::EnableTrigger);
    // OnDisable unsubscribes from this list, so it covers exactly the docks subscribed here.
    _listenedDocks.emplace_back(dock);
  }
}

void PickupController::OnDisable() {
  for (const engine::Ref<BoatPickupPoint>& dock : _listenedDocks)
    if (dock) dock->OnBoatEnter.Remove(this, &PickupController::EnableTrigger);
  _listenedDocks.clear();
}

void PickupController::GetDestination() {
  if (!_pickupPointSO) return;
  _pickupPointSO->Destinations = {};
  for (BoatPickupPoint* dock : _pickupPoints) {
    if (!dock || !dock->RotateLocation || !dock->DockTransform) continue;
    const engine::Transform* approach =
        dock->ApproachLocation ? dock->ApproachLocation : dock->RotateLocation;
    _pickupPointSO->AddDestination(approach->Position(), dock->DockTransform->Position(),
                                   dock->SlotSO, false);
  }
}

void PickupController::OnTriggerEnter(engine::Collider& other) {
  if (other.Tag() != "NPC") return;
  auto* npc = other.Owner().GetComponent<NpcConfiguration>();
  // A passenger just sent may still stand in the volume when it is switched off
  // and on; it must not be sent again.
  if (!npc || !npc->InQueue()) return;
  _npc = npc;
  _currentColorSO = npc->ColorSO;
  GetDockPosition(npc);
}

void PickupController::GetDockPosition(NpcConfiguration* npc) {
  for (BoatPickupPoint* dock : _pickupPoints) {
    if (dock && dock->SlotSO && dock->SlotSO->IsPicking && dock->CanMove(npc)) {
      SendNpc(*dock, npc);
      return;
    }
  }
  for (BoatPickupPoint* dock : _pickupPoints) {
    if (!dock) continue;
    if (dock->CanMove(npc)) {
      SendNpc(*dock, npc);
      return;
    }
    OnStuck.Raise();
    StartRoutine(CheckOverGame());
  }
}

NpcConfiguration* PickupController::HeadNpc() const {
  NpcConfiguration* npc = _npc.Get();
  return npc && npc->InQueue() ? npc : nullptr;
}

void PickupController::SendNpc(BoatPickupPoint& dock, NpcConfiguration* npc) {
  if (!npc || !npc->InQueue()) return;
  // Done before the event, so listeners to OnMoveForward already see HeadNpc() as null and the
  // lowered count.
  npc->LeaveQueue();
  if (_amount) _amount->MaxNPC -= 1;
  OnMoveForward.Raise(npc);
  dock.MoveNpcToBoat(npc);
  if (_waitingAmount && _amount) _waitingAmount->text = std::to_string(_amount->MaxNPC);
}

void PickupController::EnableTrigger(bool isTrigger) {
  if (_boxCollider) _boxCollider->SetEnabled(isTrigger);
  StartRoutine(CheckOverGame());
}

engine::Routine PickupController::CheckOverGame() {
  co_await engine::NextFrame{};
  // The test is against whoever stands at the head when it runs, in the colour it
  // wears then (a shuffle may have recoloured it); with nobody there, there is no
  // passenger the docks could fail.
  const NpcConfiguration* head = HeadNpc();
  if (head && OutOfSpaceFor(head->ColorSO) && _loseEvent) _loseEvent->RaiseEvent();
}

// A boat on its way is checked for again when it docks (its dock switches the
// volume off and on), so waiting for it never leaves the level undecided. The VIP
// dock's boat, once in, takes the head when it has settled: the check that its
// entry starts runs before that.
bool PickupController::OutOfSpaceFor(const TargetColorSO* head) const {
  bool otherColour = true, allFull = true, allDocked = true, noneOnItsWay = true;
  for (const BoatPickupPoint* dock : _pickupPoints) {
    if (!dock || !dock->SlotSO) continue;
    noneOnItsWay = noneOnItsWay && !dock->AwaitsBoat();
    if (dock->SlotSO->TypeOfSlot != ETypeOfSlot::Free) {
      if (dock->SlotSO->IsDocked && dock->Color == head && dock->SlotValid() > 0) return false;
      continue;
    }
    otherColour = otherColour && dock->Color != head;
    allFull = allFull && dock->SlotSO->IsFullSlot;
    allDocked = allDocked && dock->SlotSO->IsDocked;
  }
  return otherColour && allFull && allDocked && noneOnItsWay;
}
