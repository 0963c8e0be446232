#pragma once
// A world with its tween system and one node to move, stepped at a frame length
// that binary floats hold exactly, so elapsed times add up without rounding.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/tween/tween_system.h"
#include "engine/world.h"

namespace test {

inline constexpr double kTweenStep = 1.0 / 64.0;

using Journal = std::vector<std::string>;

struct TweenFixture : ::testing::Test {
  engine::World world;
  engine::TweenSystem& tweens = engine::Tweens(world);
  engine::GameObject& boat = world.CreateObject("Boat");
  engine::Transform& node = boat.GetTransform();

  void Frames(int n, double step = kTweenStep) {
    for (int i = 0; i < n; ++i) world.Frame(step);
  }
};

inline void ExpectNear(const engine::Vec3& actual, const engine::Vec3& expected, float tolerance,
                       const std::string& where = {}) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << where;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << where;
  EXPECT_NEAR(actual.z, expected.z, tolerance) << where;
}

// Distance along the polyline `points` to the point on it nearest to `p`; the test's
// own measure of how far a node has come along a straight path.
inline float DistanceAlong(const std::vector<engine::Vec3>& points, const engine::Vec3& p) {
  float best = 1e30f;
  float along = 0.f;
  float walked = 0.f;
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    const engine::Vec3 a = points[i];
    const engine::Vec3 ab = points[i + 1] - a;
    const float length = glm::length(ab);
    const float s =
        length > 0.f ? glm::clamp(glm::dot(p - a, ab) / (length * length), 0.f, 1.f) : 0.f;
    const float gap = glm::length(a + ab * s - p);
    if (gap < best) {
      best = gap;
      along = walked + s * length;
    }
    walked += length;
  }
  return along;
}

// The point `distance` along the polyline `points`.
inline engine::Vec3 PointAlong(const std::vector<engine::Vec3>& points, float distance) {
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    const float length = glm::length(points[i + 1] - points[i]);
    if (distance <= length && length > 0.f)
      return points[i] + (points[i + 1] - points[i]) * (distance / length);
    distance -= length;
  }
  return points.back();
}

}  // namespace test
