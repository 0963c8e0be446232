/*
 * Reads the slot's kind from the dock on the same object and gives each marker renderer the
 * matching sprite; without a dock or slot the sprites stay as they are.
 */
#include "PickupPoint/BoatPickupConfiguration.h"

#include "PickupPoint/BoatPickupPoint.h"
#include "PickupPoint/SO/SlotSO.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/render/renderers.h"

void BoatPickupConfiguration::Start() {
  _pickupPoint = Owner().GetComponent<BoatPickupPoint>();
  SetupLayout();
}

void BoatPickupConfiguration::SetupLayout() {
  // This can run before Start, so the dock is looked up here as well.
  if (!_pickupPoint) _pickupPoint = Owner().GetComponent<BoatPickupPoint>();
  if (!_pickupPoint || !_pickupPoint->SlotSO) return;
  switch (_pickupPoint->SlotSO->TypeOfSlot) {
    case ETypeOfSlot::Vip:
      ChangeSprite(_vipSprite);
      return;
    case ETypeOfSlot::Ads:
      ChangeSprite(_adsSprite);
      return;
    case ETypeOfSlot::Free:
      ChangeSprite(_defaultSprite);
      return;
  }
  // Each case returns, so only a value outside the three kinds gets here.
  engine::Log::Info("Type of slot invalid");
}

void BoatPickupConfiguration::ChangeSprite(const engine::Sprite* sprite) {
  for (engine::SpriteRenderer* renderer : _listSprite)
    if (renderer) renderer->SetSprite(sprite);
}
