// Collider volumes: which shapes overlap, and where a volume is once its object,
// a parent, its centre or its size has changed.

#include "physics_fixture.h"

namespace {

using engine::Vec3;
using test::Journal;

// The capsules differ only in the axis they lie along, so a row that swaps one for the other
// checks that the axis is honoured: a sphere 1.4 up Y meets CapsuleY but misses CapsuleX.
enum class Shape { Box, Sphere, CapsuleY, CapsuleX };

// Unit volumes: a 1-unit box, a sphere of radius 0.5, a capsule of radius 0.5 and
// height 2 (its caps' centres 0.5 from its middle).
engine::Collider& AddShape(engine::GameObject& object, Shape shape) {
  switch (shape) {
    case Shape::Box:
      return object.AddComponent<engine::BoxCollider>(Vec3(1.f));
    case Shape::Sphere:
      return object.AddComponent<engine::SphereCollider>(0.5f);
    case Shape::CapsuleY:
      return object.AddComponent<engine::CapsuleCollider>(0.5f, 2.f, engine::Axis::Y);
    case Shape::CapsuleX:
      return object.AddComponent<engine::CapsuleCollider>(0.5f, 2.f, engine::Axis::X);
  }
  // Each case above returns, so this is reached only by a value that is none of the four. It keeps
  // the function from running off its end without a result.
  return object.AddComponent<engine::BoxCollider>();
}

// One pair to place: A stands at the origin with the given turn and scale, B at positionB with
// neither. In the plain box rows, 0.9 and 1.1 bracket the distance of 1 at which two unit boxes
// just touch.
struct OverlapCase {
  const char* name;
  Shape a;
  Vec3 eulerA;
  // Round shapes are expected to grow by their largest relevant axis. A sphere scaled (1, 3, 1)
  // has radius 1.5 even along Z, and 1.5 + 0.5 reaches a unit sphere at 1.9; a capsule scaled (2,
  // 1, 1) has radius 1 and reaches one at z 1.4.
  Vec3 scaleA;
  Shape b;
  Vec3 positionB;
  bool overlaps;
};

class ShapeOverlap : public test::PhysicsTest, public ::testing::WithParamInterface<OverlapCase> {};

TEST_P(ShapeOverlap, PairsOverlapExactlyWhenTheirVolumesDo) {
  const OverlapCase& c = GetParam();
  engine::GameObject& a = Object("A", Vec3(0.f));
  a.GetTransform().SetEulerAngles(c.eulerA);
  a.GetTransform().SetLocalScale(c.scaleA);
  AddShape(a, c.a).SetTrigger(true);
  AddShape(Object("B", c.positionB), c.b);
  // The count is read after a frame, so the stage has seen both volumes in place. They are the
  // world's only colliders, which leaves 0 and 1 as possible answers.
  Frame();
  EXPECT_EQ(Physics().OverlapCount(), c.overlaps ? 1u : 0u);
}

const Vec3 kNone{0.f};
const Vec3 kUnit{1.f};
const Vec3 kTurned{0.f, 0.f, 45.f};
using S = Shape;

// clang-format off
const OverlapCase kOverlapCases[] = {
    {"BoxBoxNear", S::Box, kNone, kUnit, S::Box, {0.9f, 0.f, 0.f}, true},
    {"BoxBoxApart", S::Box, kNone, kUnit, S::Box, {1.1f, 0.f, 0.f}, false},
    {"BoxBoxSame", S::Box, kNone, kUnit, S::Box, {0.f, 0.f, 0.f}, true},
    {"SphereSphereNear", S::Sphere, kNone, kUnit, S::Sphere, {0.9f, 0.f, 0.f}, true},
    {"SphereSphereApart", S::Sphere, kNone, kUnit, S::Sphere, {0.f, 1.1f, 0.f}, false},
    {"SphereSphereSame", S::Sphere, kNone, kUnit, S::Sphere, {0.f, 0.f, 0.f}, true},
    {"BoxSphereFace", S::Box, kNone, kUnit, S::Sphere, {0.9f, 0.f, 0.f}, true},
    // Their bounds overlap, the volumes do not: the sphere sits off the box's corner.
    {"BoxSphereByCorner", S::Box, kNone, kUnit, S::Sphere, {0.9f, 0.9f, 0.f}, false},
    {"BoxSphereSame", S::Box, kNone, kUnit, S::Sphere, {0.f, 0.f, 0.f}, true},
    {"CapsuleSphereAboveCap", S::CapsuleY, kNone, kUnit, S::Sphere, {0.f, 1.4f, 0.f}, true},
    {"CapsuleSpherePastCap", S::CapsuleY, kNone, kUnit, S::Sphere, {0.f, 1.6f, 0.f}, false},
    {"CapsuleSphereSame", S::CapsuleY, kNone, kUnit, S::Sphere, {0.f, 0.f, 0.f}, true},
    {"CapsuleXSphereAlongX", S::CapsuleX, kNone, kUnit, S::Sphere, {1.4f, 0.f, 0.f}, true},
    {"CapsuleXSphereAlongY", S::CapsuleX, kNone, kUnit, S::Sphere, {0.f, 1.4f, 0.f}, false},
    {"CapsuleBoxAboveCap", S::CapsuleY, kNone, kUnit, S::Box, {0.f, 1.4f, 0.f}, true},
    {"CapsuleBoxPastCap", S::CapsuleY, kNone, kUnit, S::Box, {0.f, 1.6f, 0.f}, false},
    {"CapsuleCapsuleSide", S::CapsuleY, kNone, kUnit, S::CapsuleY, {0.9f, 0.f, 0.f}, true},
    {"CapsuleCapsuleApart", S::CapsuleY, kNone, kUnit, S::CapsuleY, {1.1f, 0.f, 0.f}, false},
    {"CapsuleCapsuleStacked", S::CapsuleY, kNone, kUnit, S::CapsuleY, {0.f, 1.9f, 0.f}, true},
    {"CapsuleCapsuleSame", S::CapsuleY, kNone, kUnit, S::CapsuleY, {0.f, 0.f, 0.f}, true},
    {"CapsuleCapsuleCrossed", S::CapsuleY, kNone, kUnit, S::CapsuleX, {0.f, 0.f, 0.f}, true},
    // A box turned 45 degrees about Z is a diamond reaching 0.707 along X.
    {"TurnedBoxReachesOut", S::Box, kTurned, kUnit, S::Sphere, {1.15f, 0.f, 0.f}, true},
    {"TurnedBoxLosesItsCorner", S::Box, kTurned, kUnit, S::Sphere, {0.8f, 0.8f, 0.f}, false},
    {"TurnedBoxMeetsBox", S::Box, kTurned, kUnit, S::Box, {1.15f, 0.f, 0.f}, true},
    {"TurnedBoxMissesBox", S::Box, kTurned, kUnit, S::Box, {1.25f, 0.f, 0.f}, false},
    {"ScaledBoxGrows", S::Box, kNone, {3.f, 1.f, 1.f}, S::Sphere, {1.9f, 0.f, 0.f}, true},
    {"ScaledSphereGrows", S::Sphere, kNone, {1.f, 3.f, 1.f}, S::Sphere, {0.f, 0.f, 1.9f}, true},
    {"TallCapsule", S::CapsuleY, kNone, {1.f, 2.f, 1.f}, S::Sphere, {0.f, 2.4f, 0.f}, true},
    {"WideCapsule", S::CapsuleY, kNone, {2.f, 1.f, 1.f}, S::Sphere, {0.f, 0.f, 1.4f}, true},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Shapes, ShapeOverlap, ::testing::ValuesIn(kOverlapCases),
                         [](const auto& info) { return std::string(info.param.name); });

class Placement : public test::PhysicsTest {
 protected:
  // Where a ray down the X axis from the origin first meets something.
  float FirstHitAlongX() {
    auto hit = Physics().Raycast(engine::Ray{Vec3(0.f), Vec3(1.f, 0.f, 0.f)});
    // No hit can give -1, since the ray starts at 0 and runs towards +X. No frame is run here, so
    // a caller that has just moved something also checks that a query sees the move at once.
    return hit ? hit->point.x : -1.f;
  }
};

TEST_F(Placement, AChildsVolumeFollowsItsParentsPositionRotationAndScale) {
  engine::GameObject& boat = Object("Boat", Vec3(10.f, 0.f, 0.f));
  // This is a world position although the bow has a parent; relative to the boat the bow lies 2
  // along Z.
  engine::GameObject& bow = Object("Bow", Vec3(10.f, 0.f, 2.f), &boat.GetTransform());
  bow.AddComponent<engine::BoxCollider>(Vec3(1.f));
  EXPECT_FLOAT_EQ(FirstHitAlongX(), -1.f);  // the bow lies off the axis

  boat.GetTransform().SetEulerAngles(Vec3(0.f, 90.f, 0.f));  // local +Z turns onto world +X
  // The bow's centre is now at 10 + 2 = 12, its near face half a unit closer.
  EXPECT_NEAR(FirstHitAlongX(), 11.5f, 1e-3f);
  boat.GetTransform().SetLocalScale(Vec3(2.f));  // the bow twice as far out, twice as big
  // The centre is at 10 + 2 * 2 = 14, less a half width of 1.
  EXPECT_NEAR(FirstHitAlongX(), 13.f, 1e-3f);
  // The frame lets the stage take in the present placement, so a volume left behind by the next
  // move would still answer 13.
  Frame();
  boat.GetTransform().SetPosition(Vec3(20.f, 0.f, 0.f));
  EXPECT_NEAR(FirstHitAlongX(), 23.f, 1e-3f);
}

TEST_F(Placement, AParentCarryingItsChildIntoATriggerReportsTheChild) {
  Box("Dock", Vec3(10.f, 0.f, 0.f), Vec3(2.f), /*trigger=*/true);
  engine::GameObject& boat = Object("Boat", Vec3(0.f));
  engine::GameObject& hull = Object("Hull", Vec3(0.f), &boat.GetTransform());
  hull.AddComponent<test::ReportLog>(journal);
  hull.AddComponent<engine::BoxCollider>();
  EXPECT_EQ(Frame(), Journal{});

  // Only the boat moves and the hull's local position stays the same, so the overlap is found only
  // if a parent's change reaches the child's collider.
  boat.GetTransform().SetPosition(Vec3(10.f, 0.f, 0.f));
  EXPECT_EQ(Frame(), (Journal{"Dock.TriggerEnter(Hull)", "Hull.TriggerEnter(Dock)"}));
  boat.GetTransform().SetPosition(Vec3(0.f));
  EXPECT_EQ(Frame(), (Journal{"Dock.TriggerExit(Hull)", "Hull.TriggerExit(Dock)"}));
}

TEST_F(Placement, CentreAndSizeChangesMoveTheVolume) {
  // The second argument is the centre, offset from the object, which puts the near face at 5 - 0.5
  // = 4.5.
  engine::BoxCollider& box =
      Object("Box", Vec3(0.f)).AddComponent<engine::BoxCollider>(Vec3(1.f), Vec3(5.f, 0.f, 0.f));
  EXPECT_NEAR(FirstHitAlongX(), 4.5f, 1e-3f);
  box.SetCenter(Vec3(8.f, 0.f, 0.f));
  EXPECT_NEAR(FirstHitAlongX(), 7.5f, 1e-3f);
  // The box grows about its own centre, not about the object: 8 - 4 / 2 = 6.
  box.SetSize(Vec3(4.f));
  EXPECT_NEAR(FirstHitAlongX(), 6.f, 1e-3f);
}

TEST_F(Placement, ColliderReadsItsObjectsTagAndLayerWhenAsked) {
  engine::BoxCollider& box = Box("Boat", Vec3(0.f));
  // Tag and layer change after the collider was added, so a copy taken at that time would fail the
  // checks below.
  box.Owner().SetTag("Boat");
  box.Owner().SetLayer(7);
  EXPECT_EQ(box.Tag(), "Boat");
  EXPECT_EQ(box.Layer(), 7);
}

// Both point and expected are relative to the object; the test adds its position before the call
// and takes it off the answer.
struct ClosestCase {
  const char* name;
  Shape shape;
  Vec3 point;
  Vec3 expected;
};

class ClosestPoint : public test::PhysicsTest, public ::testing::WithParamInterface<ClosestCase> {};

TEST_P(ClosestPoint, IsOnTheSurfaceOrThePointItselfWhenInside) {
  const ClosestCase& c = GetParam();
  // The object sits at (10, 0, 0), so a shape at the origin would give other answers.
  engine::Collider& collider = AddShape(Object("Shape", Vec3(10.f, 0.f, 0.f)), c.shape);
  const Vec3 got = collider.ClosestPoint(c.point + Vec3(10.f, 0.f, 0.f)) - Vec3(10.f, 0.f, 0.f);
  // Near 10 neighbouring floats are about 1e-6 apart, so the shift to the object and back costs
  // some accuracy; the tolerance leaves room for that.
  EXPECT_NEAR(got.x, c.expected.x, 1e-5f);
  EXPECT_NEAR(got.y, c.expected.y, 1e-5f);
  EXPECT_NEAR(got.z, c.expected.z, 1e-5f);
}

// For a capsule, take the nearest point on the segment between the cap centres, then go out by the
// radius. From (2, 0.3, 0) that is (0, 0.3, 0) and then (0.5, 0.3, 0); from (0, 3, 0) it is (0,
// 0.5, 0) and then (0, 1, 0).
const ClosestCase kClosestCases[] = {
    {"BoxInside", S::Box, {0.1f, 0.2f, -0.3f}, {0.1f, 0.2f, -0.3f}},
    {"BoxCorner", S::Box, {3.f, 3.f, 3.f}, {0.5f, 0.5f, 0.5f}},
    {"BoxFace", S::Box, {0.2f, -4.f, 0.f}, {0.2f, -0.5f, 0.f}},
    {"SphereOutside", S::Sphere, {0.f, 0.f, 2.f}, {0.f, 0.f, 0.5f}},
    {"SphereInside", S::Sphere, {0.1f, 0.f, 0.f}, {0.1f, 0.f, 0.f}},
    {"CapsuleBeyondCap", S::CapsuleY, {0.f, 3.f, 0.f}, {0.f, 1.f, 0.f}},
    {"CapsuleSide", S::CapsuleY, {2.f, 0.3f, 0.f}, {0.5f, 0.3f, 0.f}},
    {"CapsuleXBeyondCap", S::CapsuleX, {-3.f, 0.f, 0.f}, {-1.f, 0.f, 0.f}},
};

// The row's name becomes part of the test's name, so it must be unique in its table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Shapes, ClosestPoint, ::testing::ValuesIn(kClosestCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
