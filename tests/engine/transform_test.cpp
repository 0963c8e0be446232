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

namespace {

// A node placed by world position under a parent far away keeps that position,
// under turned and scaled parents too; its float local position is only as close
// as a float that large can be.
TEST(FarParents, WorldPositionsUnderDistantParentsAreKept) {
  engine::World world;
  for (float far : {1e5f, 1e7f, 1e8f}) {
    SCOPED_TRACE(far);
    engine::GameObject& parent = world.CreateObject("Far");
    parent.GetTransform().SetPosition(Vec3(far, -far, far));
    engine::GameObject& child = world.CreateObject("Near", &parent.GetTransform());
    child.GetTransform().SetPosition(Vec3(1.3f, 0.7f, -3.1f));
    EXPECT_EQ(child.GetTransform().Position(), Vec3(1.3f, 0.7f, -3.1f));

    parent.GetTransform().SetEulerAngles(Vec3(0.f, 37.f, 0.f));
    parent.GetTransform().SetLocalScale(Vec3(2.f));
    child.GetTransform().SetPosition(Vec3(-4.2f, 1.f, 9.5f));
    ExpectNear(child.GetTransform().Position(), Vec3(-4.2f, 1.f, 9.5f), 1e-5f);
    ExpectNear(parent.GetTransform().InverseTransformPoint(child.GetTransform().Position()),
               child.GetTransform().LocalPosition(), far * 1e-7f);
  }
}

}  // namespace
