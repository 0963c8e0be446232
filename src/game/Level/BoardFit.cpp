/*
 * Moves a camera so that a box in the world shows inside a free part of the view. A projection of
 * one point is widened to the box's pixel rectangle, that rectangle is tested against the band and
 * margins, and a search over the distance repeats the test until it finds a near placement that
 * passes. The component records the authored pose once and starts every fit from it, so one fit
 * never builds on the last.
 */
#include "Level/BoardFit.h"

#include <algorithm>
#include <cmath>

#include "UI/BannerClearance.h"
#include "engine/game_object.h"
#include "engine/physics/camera.h"
#include "engine/transform.h"
#include "engine/ui/ui_graphics.h"
#include "engine/world.h"

using engine::Vec2;
using engine::Vec3;

bool ShownAt(const Vec3& position, const engine::Quat& rotation, float fov, Vec2 view,
             const Vec3& point, Vec2& pixel) {
  // The camera looks along its +Z with +X to the right of the screen and +Y up.
  const Vec3 v = point - position;
  const float depth = glm::dot(v, rotation * Vec3(0, 0, 1));
  // Also keeps the divisions by depth below away from zero; `pixel` is left untouched on this
  // path.
  if (depth <= 1e-4f) return false;
  const float tangent = std::tan(glm::radians(fov) * 0.5f);
  const float aspect = view.x / view.y;
  const float x = glm::dot(v, rotation * Vec3(1, 0, 0)) / (depth * tangent * aspect);
  const float y = glm::dot(v, rotation * Vec3(0, 1, 0)) / (depth * tangent);
  // Maps -1..1 to pixels: x = y = 0 is the middle of the view. y is flipped because pixels count
  // down, so y = 1 is row 0.
  pixel = Vec2((x + 1) * 0.5f * view.x, (1 - y) * 0.5f * view.y);
  return true;
}

namespace {
struct Shown {
  bool seen = false;
  Vec2 low{1e30f}, high{-1e30f};
};

Shown ShowBox(const Vec3& position, const engine::Quat& rotation, float fov, Vec2 view,
              const Vec3& low, const Vec3& high) {
  Shown shown;
  for (int c = 0; c < 8; ++c) {
    // The bits of `c` pick the corner: c = 5 takes high.x, low.y and high.z.
    const Vec3 corner((c & 1) ? high.x : low.x, (c & 2) ? high.y : low.y, (c & 4) ? high.z : low.z);
    Vec2 pixel;
    // A corner behind the eye has no pixel, so the whole box counts as unseen rather than as the
    // rectangle of its other corners.
    if (!ShownAt(position, rotation, fov, view, corner, pixel)) return {};
    shown.low = glm::min(shown.low, pixel);
    shown.high = glm::max(shown.high, pixel);
  }
  shown.seen = true;
  return shown;
}

bool Inside(const Shown& s, Vec2 view, FreeBand band, float margin) {
  return s.seen && s.low.x >= margin && s.high.x <= view.x - margin &&
         s.low.y >= band.top + margin && s.high.y <= band.bottom - margin;
}
}  // namespace

Vec3 FittedCameraPosition(const Vec3& position, const engine::Quat& rotation, float fov, Vec2 view,
                          FreeBand band, float margin, const Vec3& low, const Vec3& high) {
  // Nothing to search for: a band from 100 to 140 with a margin of 20 has no height left. The
  // negated test turns away NaN sizes too.
  if (!(view.x > 0 && view.y > 0) || band.bottom - band.top <= 2 * margin) return position;
  if (Inside(ShowBox(position, rotation, fov, view, low, high), view, band, margin))
    return position;
  const Vec3 forward = rotation * Vec3(0, 0, 1), up = rotation * Vec3(0, 1, 0);
  const float middle = (band.top + band.bottom) * 0.5f;
  // Back by `back` along the view, then up or down until the board's middle on screen
  // is the band's: a shift up moves the picture down by about its share of the view.
  auto placed = [&](float back) {
    Vec3 at = position - forward * back;
    // Perspective makes one shift only roughly right, so the offset is measured again after each.
    for (int i = 0; i < 6; ++i) {
      const Shown s = ShowBox(at, rotation, fov, view, low, high);
      if (!s.seen) break;
      const float off = (s.low.y + s.high.y) * 0.5f - middle;
      const float depth = glm::dot((low + high) * 0.5f - at, forward);
      // World height of one pixel at the box's middle: depth 10, fov 90 and a view 1000 pixels
      // high give 0.02.
      const float unitsPerPixel = 2 * depth * std::tan(glm::radians(fov) * 0.5f) / view.y;
      // A positive `off` means the box shows too low; moving the camera down raises it.
      at -= up * (off * unitsPerPixel);
    }
    return at;
  };
  // Doubling finds a distance that fits; the cap ends the loop, with `far` at 16384 at most.
  float near = 0, far = 1;
  while (far < 1e4f &&
         !Inside(ShowBox(placed(far), rotation, fov, view, low, high), view, band, margin))
    far *= 2;
  // Shifting up or down may be enough without stepping back.
  if (Inside(ShowBox(placed(near), rotation, fov, view, low, high), view, band, margin))
    return placed(near);
  // Halves the gap, moving `far` only to distances that fit and `near` to those that do not, which
  // is why `far` is the one returned.
  for (int i = 0; i < 30; ++i) {
    const float mid = (near + far) * 0.5f;
    (Inside(ShowBox(placed(mid), rotation, fov, view, low, high), view, band, margin) ? far
                                                                                      : near) = mid;
  }
  return placed(far);
}

// Starts from the full height and lets the graphics narrow it. Only graphics owned directly by
// _top or _bottom count, not those of their children.
FreeBand BoardFit::BandFor(Vec2 view) const {
  FreeBand band{0, view.y};
  engine::Ui(GetWorld()).Layout(view, placed_);
  for (const engine::UiPlacement& p : placed_) {
    const engine::GameObject& owner = p.graphic->Owner();
    // A size may be negative: min.y 50 with size.y -20 spans 30 to 50.
    const float lo = std::min(p.min.y, p.min.y + p.size.y);
    const float hi = std::max(p.min.y, p.min.y + p.size.y);
    if (&owner == _top) band.top = std::max(band.top, hi);
    if (&owner == _bottom) band.bottom = std::min(band.bottom, lo);
  }
  return band;
}

// The authored pose must be stored before LateUpdate runs, since that call already moves the
// camera.
void BoardFit::Start() {
  if (!_camera) return;
  authoredPosition_ = _camera->GetTransform().Position();
  authoredRotation_ = _camera->GetTransform().Rotation();
  LateUpdate();
}

void BoardFit::LateUpdate() {
  if (!_camera) return;
  // The interface is laid out again only when what moves the bar changed: the view's
  // size and the banner strip.
  const Vec2 view = _camera->ViewportSize();
  const float clearance = _clearance ? _clearance->Clearance() : 0;
  // Both remembered values start at -1, so the first call gets past this test. A change of _margin
  // or the board's box alone does not cause a new fit.
  if (view == fittedView_ && clearance == fittedClearance_) return;
  fittedView_ = view;
  fittedClearance_ = clearance;
  const FreeBand band = BandFor(view);
  band_ = band;
  _camera->GetTransform().SetPosition(FittedCameraPosition(authoredPosition_, authoredRotation_,
                                                           _camera->FieldOfView(), view, band,
                                                           _margin, _boardLow, _boardHigh));
}
