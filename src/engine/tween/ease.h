#pragma once
// Easing curves: they bend normalised time t in [0, 1] into the fraction of the way
// covered. Each one is the usual textbook curve, so a designer's "out-back" here is
// the out-back of every animation tool they know.

#include <string_view>

namespace engine {

enum class Ease {
  Linear,
  OutQuad,     // decelerates: 1 - (1 - t)^2
  InOutCubic,  // slow start, fast middle, slow end
  OutBack,     // overshoots the end by about 10% and settles (overshoot 1.70158)
  OutBounce,   // lands and bounces three times, smaller each time
};

// Exact at the ends: EaseValue(e, 0) == 0 and EaseValue(e, 1) == 1. Out-back rises
// above 1 in between; callers that cannot go past the end clamp for themselves.
float EaseValue(Ease ease, float t);

std::string_view EaseName(Ease ease);

}  // namespace engine
