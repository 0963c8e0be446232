#pragma once
// Keeps the level's bottom bars (the booster bar, the message bar) clear of the banner:
// while the notice overlay's banner strip is shown along the bottom edge, the bars
// stand on top of it instead of under it. The strip is the banner's place, so the
// banner itself (drawn inside it) never covers a booster button either.

#include <vector>

#include "engine/component.h"
#include "engine/object.h"

namespace engine {
class UiRect;
}
namespace KX::Ad::Utils {
class Inform;
}

class BannerClearance : public engine::Component {
 public:
  // Scene data: elements anchored to the bottom edge, lifted by the strip's height.
  std::vector<engine::UiRect*> _lifted;

  // The height the bars stand above their place now (canvas units).
  float Clearance() const { return clearance_; }

 protected:
  void Start() override;
  void LateUpdate() override;

 private:
  float StripHeight();

  std::vector<float> baseY_;
  engine::Ref<KX::Ad::Utils::Inform> inform_;
  engine::Ref<const engine::UiRect> strip_;  // the banner's strip, as last found
  float clearance_ = 0;
  unsigned lookups_ = 0;
};
