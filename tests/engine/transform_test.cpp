#include <gtest/gtest.h>

#include "engine/log.h"
#include "engine/world.h"

namespace {

using engine::Vec3;

void ExpectNear(const Vec3& actual, const Vec3& expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(Euler, RoundTripsAndFollowsTheYawPitchRollConvention) {
  struct Case {
    Vec3 euler;
    Vec3 forward;
  };
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 1}},
      {{0, 90, 0}, {1, 0, 0}},  // yaw right
      {{0, 180, 0}, {0, 0, -1}},
      {{90, 0, 0}, {0, -1, 0}},  // pitch down
      {{30, 45, 0}, {0.6124f, -0.5f, 0.6124f}},
  };
  for (const Case& c : cases) {
    const engine::Quat q = engine::EulerToQuat(c.euler);
    ExpectNear(q * engine::kForward, c.forward);
    ExpectNear(engine::QuatToEuler(q), c.euler, 1e-2f);
  }
  // Roll applies first, so it turns the node about its own forward axis.
  ExpectNear(engine::EulerToQuat({0, 90, 90}) * engine::kUp, {0, 0, 1});
  ExpectNear(engine::QuatToEuler(engine::EulerToQuat({-10, -20, 370})), {350, 340, 10}, 1e-2f);
}

TEST(Transform, WorldPlacementFollowsTheParentAndAttachingKeepsIt) {
  engine::World world;
  engine::Transform& parent = world.CreateObject("P").GetTransform();
  engine::Transform& child = world.CreateObject("C", &parent).GetTransform();
  parent.SetLocalPosition({10, 0, 0});
  parent.SetLocalEulerAngles({0, 90, 0});
  parent.SetLocalScale({2, 2, 2});
  child.SetLocalPosition({0, 0, 1});
  ExpectNear(child.Position(), {12, 0, 0});
  ExpectNear(child.Forward(), {1, 0, 0});

  // Attach elsewhere keeping the world placement.
  engine::Transform& dock = world.CreateObject("D").GetTransform();
  dock.SetLocalPosition({0, 5, 0});
  const uint64_t before = child.Version();
  child.SetParent(&dock, true);
  ExpectNear(child.Position(), {12, 0, 0});
  ExpectNear(child.LocalPosition(), {12, -5, 0});
  ExpectNear(child.Forward(), {1, 0, 0});
  ExpectNear(child.LossyScale(), {2, 2, 2});
  EXPECT_GT(child.Version(), before);

  // Moving the new parent moves the child; the old one no longer does.
  parent.SetLocalPosition({100, 0, 0});
  dock.SetLocalPosition({0, 6, 0});
  ExpectNear(child.Position(), {12, 1, 0});

  // Without keeping, the local placement stays as it was.
  child.SetParent(nullptr, false);
  ExpectNear(child.Position(), {12, -5, 0});
}

TEST(Transform, LookAtFacesTheTargetAndCyclesAreRefused) {
  engine::World world;
  engine::Transform& a = world.CreateObject("A").GetTransform();
  engine::Transform& b = world.CreateObject("B", &a).GetTransform();
  a.SetPosition({1, 0, 1});
  a.LookAt({1, 0, 5});
  ExpectNear(a.Forward(), {0, 0, 1});
  a.LookAt({-3, 0, 1});
  ExpectNear(a.Forward(), {-1, 0, 0});
  ExpectNear(a.EulerAngles(), {0, 270, 0}, 1e-2f);

  engine::LogCapture log;
  a.SetParent(&b);
  EXPECT_EQ(a.Parent(), nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "descendant"));
}

}  // namespace
