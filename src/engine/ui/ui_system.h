#pragma once
// The user interface of a world: lays out the live canvases for a view size, answers
// hit tests, and turns pointer presses into button presses in the input stage.

#include <vector>

#include "engine/math.h"
#include "engine/object.h"

namespace engine {

class World;
class UiButton;
class UiCanvas;
class UiGraphic;

// One graphic placed on the screen, in view pixels (origin top-left, y down).
struct UiPlacement {
  UiGraphic* graphic;
  Vec2 min;    // top-left corner
  Vec2 size;   // may be negative along an axis that was mirrored by a negative scale
  Vec2 scale;  // view pixels per canvas unit, local scales included
};

class UiSystem {
 public:
  explicit UiSystem(World& world);

  // The live graphics in drawing order (back to front) for a view of `viewPixels`.
  std::vector<UiPlacement> Layout(const Vec2& viewPixels) const;
  // The same into `out`, whose room is kept: a frame that reuses one allocates nothing.
  void Layout(const Vec2& viewPixels, std::vector<UiPlacement>& out) const;
  // The raycast targets under `screen`, topmost first.
  std::vector<UiPlacement> RaycastAll(const Vec2& screen, const Vec2& viewPixels) const;
  // Whether the pointer of the world is over at least one raycast target.
  bool IsPointerOverUI() const;

  // The button a hit on `graphic` presses: the nearest one on its object or above it.
  static UiButton* ButtonOf(const UiGraphic& graphic);

  void Add(UiCanvas* canvas) { canvases_.push_back(canvas); }
  void Remove(UiCanvas* canvas);

 private:
  void OnPointer(World& world);

  World& world_;
  std::vector<UiCanvas*> canvases_;
  Ref<UiButton> pressed_;
  // Reused between calls so the layout and the pointer test allocate nothing once warm.
  mutable std::vector<UiCanvas*> order_;
  mutable std::vector<UiPlacement> scratch_;
};

UiSystem& Ui(World& world);

// Free-standing form of the pointer-over-interface test game code calls.
bool IsPointerOverUI(World& world);

}  // namespace engine
