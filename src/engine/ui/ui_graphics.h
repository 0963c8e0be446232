#pragma once
// What a user-interface element shows: a coloured (optionally rounded) rectangle or a
// sprite, a text, or a slider bar. Each sits in its object's UiRect. A graphic that is
// a raycast target takes the pointer: taps on it do not reach the board.

#include <string>

#include "engine/component.h"
#include "engine/multicast.h"
#include "engine/render/color.h"
#include "engine/render/material.h"

namespace engine {

class UiGraphic : public Component {
 public:
  Color color;
  bool raycastTarget = true;
};

// A panel, a backdrop, an icon or a button face.
class UiImage : public UiGraphic {
 public:
  const Sprite* sprite = nullptr;  // none: a plain rectangle of `color`
  float cornerRadius = 0;          // canvas units
};

enum class UiTextAlign { Left, Center, Right };

// One or more lines ('\n' breaks), centred vertically in the rectangle.
class UiText : public UiGraphic {
 public:
  UiText() { raycastTarget = false; }  // a label does not swallow taps meant for the board
  std::string text;
  float fontSize = 32;  // canvas units, the height of a line
  UiTextAlign align = UiTextAlign::Center;

  void SetText(std::string value) { text = std::move(value); }
};

// A horizontal bar filled from the left to `Value()` between its limits.
class UiSlider : public UiGraphic {
 public:
  Color backgroundColor{0.1f, 0.12f, 0.16f, 0.85f};
  Color fillColor{0.3f, 0.85f, 0.4f, 1};
  float cornerRadius = 0;
  float minValue = 0;
  float maxValue = 1;
  // Raised with the new value when SetValue changes it.
  Multicast<float> onValueChanged;

  float Value() const { return value_; }
  // Clamped to the limits.
  void SetValue(float value);
  // Where the value lies between the limits, 0 to 1.
  float NormalizedValue() const;

 private:
  float value_ = 0;
};

}  // namespace engine
