#pragma once
// Draws a dock's floor marker by the dock's kind: ordinary, extra dock behind an
// advertisement, or VIP.

#include <vector>

#include "engine/component.h"

namespace engine {
class SpriteRenderer;
struct Sprite;
}  // namespace engine
class BoatPickupPoint;

class BoatPickupConfiguration : public engine::Component {
 public:
  std::vector<engine::SpriteRenderer*> _listSprite;
  const engine::Sprite* _defaultSprite = nullptr;
  const engine::Sprite* _adsSprite = nullptr;
  const engine::Sprite* _vipSprite = nullptr;

  // Also called by the extra dock once it has changed the slot's kind, so the
  // marker is right whichever of the two runs first.
  void SetupLayout();
  void ChangeSprite(const engine::Sprite* sprite);

 protected:
  void Start() override;

 private:
  BoatPickupPoint* _pickupPoint = nullptr;
};
