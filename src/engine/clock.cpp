/*
 * Turns a frame's raw seconds into three running times: real, clamped, and clamped then scaled.
 */
#include "engine/clock.h"

#include <algorithm>

namespace engine {

void Clock::Advance(double rawSeconds) {
  rawSeconds = std::max(0.0, rawSeconds);
  realtime_ += rawSeconds;
  // With the limit at 1/3 and a scale of 0.5, a stall of 2 s adds 2 to realtime_, 0.333 to
  // unscaledTime_ and 0.167 to time_.
  const double clamped = std::min(rawSeconds, static_cast<double>(maximumDeltaTime_));
  unscaledDeltaTime_ = static_cast<float>(clamped);
  unscaledTime_ += clamped;
  const double scaled = clamped * timeScale_;
  deltaTime_ = static_cast<float>(scaled);
  time_ += scaled;
  ++frameCount_;
}

}  // namespace engine
