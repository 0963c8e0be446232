/*
 * Clamps a slider's value, reports changes and maps it to a fraction.
 */
#include "engine/ui/ui_graphics.h"

#include <algorithm>

namespace engine {

void UiSlider::SetValue(float value) {
  // The limits may be reversed, but std::clamp needs lo <= hi.
  const float lo = std::min(minValue, maxValue);
  const float hi = std::max(minValue, maxValue);
  const float clamped = std::clamp(value, lo, hi);
  if (clamped == value_) return;
  value_ = clamped;
  onValueChanged.Raise(value_);
}

float UiSlider::NormalizedValue() const {
  // Equal limits would divide by zero below.
  if (maxValue == minValue) return 0;
  return std::clamp((value_ - minValue) / (maxValue - minValue), 0.f, 1.f);
}

}  // namespace engine
