#pragma once
// Where a user-interface element sits inside its parent's rectangle, in canvas units
// with the origin at the top-left and y growing downwards (the way screens count).
//
// The anchors are fractions of the parent's rectangle: equal anchors pin a point,
// different anchors stretch with the parent. The element's size is the anchored span
// plus `sizeDelta`; its pivot (fractions of its own rectangle) sits at the anchored
// point moved by `anchoredPosition`. The object's local scale (x, y) scales the element
// and everything under it about that pivot, so a popup can grow from nothing.
// An object under a canvas without a UiRect fills its parent's rectangle.

#include "engine/component.h"
#include "engine/math.h"

namespace engine {

class UiRect : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{0, 0};
  Vec2 sizeDelta{100, 100};

  // Pins the element at `anchor` of its parent with a fixed size.
  void Place(const Vec2& anchor, const Vec2& position, const Vec2& size) {
    anchorMin = anchorMax = anchor;
    anchoredPosition = position;
    sizeDelta = size;
  }
  // Fills the parent, inset by `inset` on every side.
  void Stretch(float inset = 0) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    pivot = {0.5f, 0.5f};
    anchoredPosition = {0, 0};
    sizeDelta = {-2 * inset, -2 * inset};
  }
};

}  // namespace engine
