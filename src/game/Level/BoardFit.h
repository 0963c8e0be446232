#pragma once
// Keeps the whole board in the part of the screen the interface leaves free: between
// the bottom of the title and the top of the booster bar (which stands on the banner
// strip while it shows), at whatever size the view is. The camera keeps its turn and
// field of view; where the board as authored does not fit, it steps back along its
// view and up or down until it does, so no boat lies under a bar, where a tap would
// meet the bar instead.

#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/ui/ui_system.h"

namespace engine {
class Camera;
class GameObject;
}  // namespace engine
class BannerClearance;

// The part of a view left free, in view pixels (y down).
struct FreeBand {
  float top = 0, bottom = 0;
};

// The camera placement that shows the box from `low` to `high` inside `band` (and
// `margin` pixels inside the view's sides) on a view of `view` pixels, from the
// authored `position`, `rotation` and vertical `fov` (degrees): the authored one when
// it fits.
engine::Vec3 FittedCameraPosition(const engine::Vec3& position, const engine::Quat& rotation,
                                  float fov, engine::Vec2 view, FreeBand band, float margin,
                                  const engine::Vec3& low, const engine::Vec3& high);

// Where a world point shows on the view of a camera at `position` turned `rotation`
// with vertical `fov`; false for a point at or behind the eye.
bool ShownAt(const engine::Vec3& position, const engine::Quat& rotation, float fov,
             engine::Vec2 view, const engine::Vec3& point, engine::Vec2& pixel);

class BoardFit : public engine::Component {
 public:
  // Scene data.
  engine::Camera* _camera = nullptr;
  engine::GameObject* _top = nullptr;     // the title: the board lies below it
  engine::GameObject* _bottom = nullptr;  // the booster bar: the board lies above it
  BannerClearance* _clearance = nullptr;  // how far the bar stands on the banner strip
  engine::Vec3 _boardLow{0}, _boardHigh{0};
  float _margin = 0;  // view pixels kept free around the board

  // The band the board was last fitted into (view pixels).
  const FreeBand& Band() const { return band_; }
  // The band the interface leaves free on a view of `view` pixels.
  FreeBand BandFor(engine::Vec2 view) const;

 protected:
  void Start() override;
  void LateUpdate() override;

 private:
  engine::Vec3 authoredPosition_{0};
  engine::Quat authoredRotation_{1, 0, 0, 0};
  engine::Vec2 fittedView_{-1};
  float fittedClearance_ = -1;
  FreeBand band_;
  mutable std::vector<engine::UiPlacement> placed_;
};
