#pragma once
// A rectangle of the view in view pixels, x to the right and y down from its top-left
// corner, that grows to take in what it is given. The part of a view to draw again.

#include <glm/glm.hpp>

#include "engine/math.h"

namespace platform {

// A rectangle of the drawable in whole pixels, from its lower-left corner as GL counts.
struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
};

struct ScreenBox {
  engine::Vec2 low{1e30f}, high{-1e30f};

  bool Empty() const { return low.x > high.x || low.y > high.y; }
  void Add(engine::Vec2 point) {
    low = glm::min(low, point);
    high = glm::max(high, point);
  }
  void Add(const ScreenBox& box) {
    if (box.Empty()) return;
    Add(box.low);
    Add(box.high);
  }
  bool Meets(const ScreenBox& box) const {
    return !Empty() && !box.Empty() && low.x <= box.high.x && box.low.x <= high.x &&
           low.y <= box.high.y && box.low.y <= high.y;
  }
  bool Inside(const ScreenBox& outer) const {
    return low.x >= outer.low.x && low.y >= outer.low.y && high.x <= outer.high.x &&
           high.y <= outer.high.y;
  }
  float Area() const { return Empty() ? 0.f : (high.x - low.x) * (high.y - low.y); }
};

// Corner `c` (0 to 7: bit 0 x, bit 1 y, bit 2 z high) of the box from `low` to `high`.
inline engine::Vec3 BoxCorner(engine::Vec3 low, engine::Vec3 high, int c) {
  return {(c & 1) ? high.x : low.x, (c & 2) ? high.y : low.y, (c & 4) ? high.z : low.z};
}

// Where a point of clip space shows on a view of `viewSize` pixels; false for a point at
// or behind the eye.
bool ViewPixel(const engine::Vec4& clip, engine::Vec2 viewSize, engine::Vec2& pixel);

// The bounds on the view of the box from `low` to `high` placed by `toClip`
// (view-projection times model); false when a corner is at or behind the eye, where the
// bounds say nothing.
bool BoxOnView(const engine::Mat4& toClip, engine::Vec3 low, engine::Vec3 high,
               engine::Vec2 viewSize, ScreenBox& box);

// A few boxes around what changed, each drawn again on its own: the belt and a
// passenger bobbing across the board cost two small boxes, not the large one around both.
struct DirtyArea {
  static constexpr int kMostBoxes = 8;
  ScreenBox boxes[kMostBoxes];
  int count = 0;

  // Takes `box` in as a box of its own; boxes that overlap, and while more than `most`
  // are held the two whose joining adds the least area, become one.
  void Add(const ScreenBox& box, int most);
  float Area() const;
};

}  // namespace platform
