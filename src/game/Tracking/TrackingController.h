#pragma once
// The level milestones (attribution, game analytics and app analytics) and the
// level-length design event.

#include <cstdint>
#include <optional>
#include <string>

#include "engine/component.h"

class TrackingController : public engine::Component {
 public:
  // A level is won: milestones named "FINISH_LEVEL_{0}" after the stored level, which
  // is still the level just won.
  void FinishEvent();
  // `status` "WIN" or "OUT_OF_SPACE"; absent goes out as the empty string.
  void TrackinglevelLength(int32_t timeDuration, int32_t level,
                           const std::optional<std::string>& status, int32_t reviveCount,
                           int32_t sortCount, int32_t shuffleCount, int32_t spaceCount,
                           int32_t addSlotCount);
};
