#pragma once
// A quick verdict on whether two boxes interpenetrate the way Bullet's closest-point
// test finds them to: a box there is its inner box (the half extents less the
// collision margin) grown by the margin in every direction, so its edges and corners
// are rounded. Where the boxes are clearly apart or clearly inside each other the
// answer is sure; near touching it is left to Bullet.

#include "engine/math.h"

namespace engine::detail {

struct Pose;

struct BoxVolume {
  const Pose* pose;
  Vec3 inner;  // half extents without the margin
  float margin;
};

enum class BoxVerdict { Apart, Inside, Unsure };

BoxVerdict ClassifyBoxes(const BoxVolume& a, const BoxVolume& b);

}  // namespace engine::detail
