/*
 * Maps normalised time to eased progress, clamping times outside 0 to 1 first so rounding in a
 * curve's formula cannot move its end values.
 */
#include "engine/tween/ease.h"

namespace engine {
namespace {

constexpr float kBackOvershoot = 1.70158f;

float OutBounce(float t) {
  // Four parabolas of falling height; 7.5625 = 2.75^2 makes the first one reach 1
  // exactly at t = 1 / 2.75.
  constexpr float n = 7.5625f;
  constexpr float d = 2.75f;
  if (t < 1.f / d) return n * t * t;
  // Each later parabola is centred on its low point and raised so that neighbours meet at 1. Here
  // the low is 0.75 at t = 1.5 / 2.75, and at either edge the offset 0.5 / 2.75 adds 0.25.
  if (t < 2.f / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

}  // namespace

float EaseValue(Ease ease, float t) {
  if (t <= 0.f) return 0.f;
  if (t >= 1.f) return 1.f;
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::OutQuad:
      return t * (2.f - t);
    case Ease::InOutCubic: {
      if (t < 0.5f) return 4.f * t * t * t;
      // Both halves meet at 0.5: at t = 0.5, u is 1 and the result is 1 - 1 / 2.
      const float u = -2.f * t + 2.f;
      return 1.f - u * u * u / 2.f;
    }
    case Ease::OutBack: {
      const float u = t - 1.f;
      return 1.f + (kBackOvershoot + 1.f) * u * u * u + kBackOvershoot * u * u;
    }
    case Ease::OutBounce:
      return OutBounce(t);
  }
  return t;
}

std::string_view EaseName(Ease ease) {
  switch (ease) {
    case Ease::Linear:
      return "Linear";
    case Ease::OutQuad:
      return "OutQuad";
    case Ease::InOutCubic:
      return "InOutCubic";
    case Ease::OutBack:
      return "OutBack";
    case Ease::OutBounce:
      return "OutBounce";
  }
  return "?";
}

}  // namespace engine
