#include "engine/physics/box_overlap.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/collision_body.h"

namespace engine::detail {
namespace {

// Answers within this of touching, relative to the boxes' size and distance, go to
// Bullet: its solver and this test round differently there.
constexpr float kUnsureBand = 1e-3f;
// Edge pairs nearer parallel than this give no axis of their own (the face axes
// already separate whatever they would).
constexpr float kParallelSine = 1e-3f;

// The boxes' gap along the unit axis `axis` (negative: they overlap along it by that
// much), of boxes with half extents `ha` and `hb`.
float Gap(const Vec3& axis, const Vec3& offset, const glm::mat3& ra, const Vec3& ha,
          const glm::mat3& rb, const Vec3& hb) {
  float reach = 0.f;
  for (int i = 0; i < 3; ++i) {
    reach += ha[i] * std::abs(glm::dot(ra[i], axis));
    reach += hb[i] * std::abs(glm::dot(rb[i], axis));
  }
  return std::abs(glm::dot(offset, axis)) - reach;
}

}  // namespace

BoxVerdict ClassifyBoxes(const BoxVolume& a, const BoxVolume& b) {
  const glm::mat3 ra = glm::mat3_cast(a.pose->rotation);
  const glm::mat3 rb = glm::mat3_cast(b.pose->rotation);
  const Vec3 offset = b.pose->origin - a.pose->origin;
  const Vec3 fullA = a.inner + Vec3(a.margin);
  const Vec3 fullB = b.inner + Vec3(b.margin);
  const float scale = 1.f + glm::length(offset) + glm::length(fullA) + glm::length(fullB);
  const float band = kUnsureBand * scale;

  // Separating axis theorem over the 15 axes of two boxes: the rounded boxes lie
  // between the inner boxes and the full ones, so full boxes apart along some axis
  // are apart, and inner boxes overlapping deeper than both margins along every axis
  // are inside each other.
  float deepest = -INFINITY;  // the inner boxes' largest gap over the axes
  bool skipped = false;       // a near-parallel edge pair whose axis was not tested
  auto test = [&](const Vec3& axis) {
    if (Gap(axis, offset, ra, fullA, rb, fullB) > band) return true;
    deepest = std::max(deepest, Gap(axis, offset, ra, a.inner, rb, b.inner));
    return false;
  };
  for (int i = 0; i < 3; ++i) {
    if (test(ra[i]) || test(rb[i])) return BoxVerdict::Apart;
  }
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      const Vec3 cross = glm::cross(ra[i], rb[j]);
      const float sine = glm::length(cross);
      if (sine < kParallelSine) {
        skipped = true;
        continue;
      }
      if (test(cross / sine)) return BoxVerdict::Apart;
    }
  }
  // Overlapping inner boxes already interpenetrate; beyond that the margins only add.
  // An axis left out could separate them by at most about its sine times their size.
  const float slack = skipped ? band + kParallelSine * scale : band;
  return deepest < -slack ? BoxVerdict::Inside : BoxVerdict::Unsure;
}

}  // namespace engine::detail
