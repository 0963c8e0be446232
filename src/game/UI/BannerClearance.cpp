#include "UI/BannerClearance.h"

#include "Monetization/Inform/Inform.h"
#include "engine/game_object.h"
#include "engine/ui/ui_rect.h"
#include "engine/world.h"

void BannerClearance::Start() {
  baseY_.clear();
  for (const engine::UiRect* rect : _lifted) baseY_.push_back(rect ? rect->anchoredPosition.y : 0);
  LateUpdate();
}

// The overlay outlives the level scenes. A run without one (advertising off) looks
// again now and then, not every frame.
float BannerClearance::StripHeight() {
  if (!inform_ && lookups_++ % 60 == 0) inform_ = GetWorld().FindComponent<KX::Ad::Utils::Inform>();
  const KX::Ad::Utils::Inform* inform = inform_.Get();
  if (!inform || !inform->gobjBanner || !inform->gobjBanner->ActiveInHierarchy()) return 0;
  // The strip found last time, still alive on the banner, is the one a search of the
  // banner would find first: components are only added after it or taken away.
  const engine::UiRect* strip = strip_.Get();
  if (!strip || &strip->Owner() != inform->gobjBanner) {
    strip = inform->gobjBanner->GetComponent<engine::UiRect>();
    strip_ = strip;
  }
  return strip ? strip->sizeDelta.y : 0;
}

void BannerClearance::LateUpdate() {
  clearance_ = StripHeight();
  for (size_t i = 0; i < _lifted.size() && i < baseY_.size(); ++i)
    if (_lifted[i]) _lifted[i]->anchoredPosition.y = baseY_[i] - clearance_;
}
