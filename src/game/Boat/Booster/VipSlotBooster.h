#pragma once
// The VIP slot booster: its button turns the selection mode on and asks for a
// rewarded ad; the next boat the player taps is lifted in an arc to the VIP
// dock's approach point and glides into the dock, whatever blocks its way.

#include <array>
#include <cstdint>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/multicast.h"
#include "engine/object.h"

namespace engine {
class Transform;
}
class BoatBehaviour;
class DisableMessageEventSO;
class LevelStateSO;
class OpenVipSlotSO;
class ShowBoosterEvent;
class ShowMessageEventSO;
class SlotSO;

class VipSlotBooster : public engine::Component {
 public:
  // Scene data.
  SlotSO* _vipSlot = nullptr;
  OpenVipSlotSO* _vipSlotSO = nullptr;
  engine::Transform* _firstPoint = nullptr;   // end of the arc, the dock's approach
  engine::Transform* _destination = nullptr;  // the berth
  ShowMessageEventSO* _showMessageEventSO = nullptr;
  DisableMessageEventSO* _hideMessageEventSO = nullptr;
  ShowBoosterEvent* _showBoosterEvent = nullptr;
  const LevelStateSO* _levelState = nullptr;  // an ended level takes no press and lifts no boat
  float _getHeight = 6.f;                     // world height of the top of the arc
  float _arcSeconds = 2.f;                    // the arc's duration
  float _glideSeconds = 1.f;

  int32_t BoosterCount = 0;

  // The button turned the selection mode on; a boat was lifted towards the VIP dock.
  engine::Multicast<> OnSelecting;
  engine::Multicast<BoatBehaviour*> OnLifted;

  // The booster's button.
  void OpenVipSlot();
  // The boat tapped while the selection mode is on.
  void MoveToVipSlot(BoatBehaviour* boat);
  // The level has ended: the selection mode ends with it, and its message goes.
  void EndSelection();

  // The arc from the boat's position to the approach point, peaking at _getHeight.
  std::array<engine::Vec3, 3> GetPath(const engine::Transform& transform) const;

 protected:
  void Start() override;

 private:
  void MoveAlongParabol(engine::Transform& transform);
  void MoveToDestination(engine::Transform& transform);

  engine::Transform* _transform = nullptr;
  engine::Ref<BoatBehaviour> _boat;
};
