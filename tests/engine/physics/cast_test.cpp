// Ray and sphere casts: the nearest volume first, the layer mask, triggers, and
// never the caster or a volume the cast starts in.

#include <array>

#include "physics_fixture.h"

namespace {

using engine::QueryFilter;
using engine::Vec3;
using engine::physics_defaults::kUnlimited;

const Vec3 kAhead{0.f, 0.f, 1.f};

class Casts : public test::PhysicsTest {
 protected:
  // The wall is 1 thick and centred on z, so its near face lies at z - 0.5, and at 4 x 4 it covers
  // the casts that run along the axis.
  engine::BoxCollider& Wall(const std::string& name, float z, int layer = 0) {
    engine::BoxCollider& box = Box(name, Vec3(0.f, 0.f, z), Vec3(4.f, 4.f, 1.f));
    box.Owner().SetLayer(layer);
    box.Owner().SetTag(name + "Tag");
    return box;
  }
  // Gives the name of the first object met, or "none", so that a miss can be compared like any
  // other result. A radius of 0 makes the sphere cast act as a ray.
  std::string FirstHit(const QueryFilter& filter = {}, float radius = 0.5f) {
    auto hit = Physics().SphereCast(Vec3(0.f), radius, kAhead, kUnlimited, filter);
    return hit ? hit->Object().Name() : "none";
  }
};

class JoinOrder : public Casts, public ::testing::WithParamInterface<std::array<float, 3>> {};

TEST_P(JoinOrder, ASphereCastReportsTheNearestVolumeWhateverOrderTheyJoinedIn) {
  for (float z : GetParam()) Wall("W" + std::to_string(static_cast<int>(z)), z);
  auto hit = Physics().SphereCast(Vec3(0.f), 0.5f, kAhead, 100.f);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->Object().Name(), "W5");
  EXPECT_EQ(hit->Tag(), "W5Tag");
  EXPECT_EQ(hit->collider, hit->Object().GetComponent<engine::BoxCollider>());
  EXPECT_NEAR(hit->point.z, 4.5f, 1e-2f);  // on the wall's near face
  EXPECT_NEAR(hit->distance, 4.f, 1e-2f);  // the sphere's centre stops a radius short
  EXPECT_NEAR(hit->normal.z, -1.f, 1e-3f);

  // The collider in the hit is the live one: disabling it through the result must expose the next
  // wall to the very next cast, with no frame run in between.
  hit->collider->SetEnabled(false);
  EXPECT_EQ(FirstHit(), "W10");
}

// The nearest wall joins first, second and last in turn, so neither the first nor the last volume
// added can pass for the nearest.
INSTANTIATE_TEST_SUITE_P(Orders, JoinOrder,
                         ::testing::Values(std::array<float, 3>{5.f, 10.f, 15.f},
                                           std::array<float, 3>{15.f, 5.f, 10.f},
                                           std::array<float, 3>{10.f, 15.f, 5.f}));

struct MaskCase {
  const char* name;
  // Bit n admits layer n. ~1u clears only bit 0, which hides the wall at 5 and leaves the one at
  // 10 as the nearest. The literals are unsigned so that the shift to bit 31 is well defined.
  uint32_t mask;
  const char* expected;
};

class LayerMask : public Casts, public ::testing::WithParamInterface<MaskCase> {};

TEST_P(LayerMask, CastsSeeOnlyTheLayersInTheirMask) {
  Wall("Near", 5.f, 0);
  Wall("Middle", 10.f, 3);
  Wall("Far", 15.f, 31);
  QueryFilter filter;
  filter.layerMask = GetParam().mask;
  EXPECT_EQ(FirstHit(filter), GetParam().expected);
  EXPECT_EQ(FirstHit(filter, 0.f), GetParam().expected);  // a ray follows the same rule
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Masks, LayerMask, ::testing::Values(
    MaskCase{"All", engine::physics_defaults::kAllLayers, "Near"},
    MaskCase{"AllButDefault", ~1u, "Middle"},
    MaskCase{"OnlyTopLayer", 1u << 31, "Far"},
    MaskCase{"TwoLayers", (1u << 3) | (1u << 31), "Middle"},
    MaskCase{"None", 0u, "none"}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(Casts, ACastFromABoatNeverHitsTheBoatButWhatLiesAhead) {
  // The boat faces +X; its bow volume lies ahead of its position, clear of the cast's start.
  engine::GameObject& boat = Object("Boat", Vec3(0.f));
  boat.GetTransform().SetEulerAngles(Vec3(0.f, 90.f, 0.f));
  boat.AddComponent<engine::BoxCollider>(Vec3(1.f, 1.f, 2.f));
  Object("Bow", Vec3(2.f, 0.f, 0.f), &boat.GetTransform()).AddComponent<engine::BoxCollider>();
  Box("Other", Vec3(6.f, 0.f, 0.f));

  const engine::Transform& t = boat.GetTransform();
  // The boat's own box surrounds the start and is passed over for that reason, but the bow is a
  // separate volume further on and is met.
  auto unguarded = Physics().SphereCast(t.Position(), 0.5f, t.Forward(), 1000.f);
  ASSERT_TRUE(unguarded);
  EXPECT_EQ(unguarded->Object().Name(), "Bow");  // what the caster guard is for

  QueryFilter filter;
  // Ignoring the boat also covers colliders on its child objects, which is why the bow no longer
  // stops the cast and the box at 6 is met at 6 - 0.5 = 5.5.
  filter.ignore = &boat;
  auto hit = Physics().SphereCast(t.Position(), 0.5f, t.Forward(), 1000.f, filter);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->Object().Name(), "Other");
  EXPECT_NEAR(hit->point.x, 5.5f, 1e-2f);
}

enum class Kind { Box, Sphere, Capsule };

struct StartCase {
  const char* name;
  Kind kind;
  // A cast starts in a volume when its sphere overlaps it, even if its centre is outside. A box at
  // z 0.9 has its near face at 0.4, within a radius of 0.5; one at x 1.2 has its side at 0.7,
  // within a radius of 1.2.
  Vec3 position;  // of a unit volume (a 1-unit box, radius 0.5) the cast starts in
  float radius;   // of the cast from the origin towards +Z; 0 for a ray
};

class StartInside : public Casts, public ::testing::WithParamInterface<StartCase> {};

// The first cast must pass the overlapped volume and still reach the wall behind it. The second
// begins 5 units back, aimed at the volume's centre, and proves that the volume was there to be
// met all along.
TEST_P(StartInside, AVolumeTheCastStartsInIsNotMetOnTheWay) {
  const StartCase& c = GetParam();
  engine::GameObject& start = Object("Start", c.position);
  if (c.kind == Kind::Box) start.AddComponent<engine::BoxCollider>();
  if (c.kind == Kind::Sphere) start.AddComponent<engine::SphereCollider>();
  if (c.kind == Kind::Capsule) start.AddComponent<engine::CapsuleCollider>();
  Wall("Ahead", 6.f);
  EXPECT_EQ(FirstHit({}, c.radius), "Ahead");
  // Starting clear of it, the same cast meets it.
  auto hit = Physics().SphereCast(c.position - 5.f * kAhead, c.radius, kAhead, 100.f);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->Object().Name(), "Start");
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Starts, StartInside, ::testing::Values(
    StartCase{"BoxAround", Kind::Box, {0.f, 0.f, 0.f}, 0.5f},
    StartCase{"BoxJustAhead", Kind::Box, {0.f, 0.f, 0.9f}, 0.5f},
    StartCase{"BoxBeside", Kind::Box, {1.2f, 0.f, 0.f}, 1.2f},
    StartCase{"SphereAround", Kind::Sphere, {0.f, 0.f, 0.f}, 0.5f},
    StartCase{"SphereJustAhead", Kind::Sphere, {0.f, 0.f, 0.9f}, 0.5f},
    StartCase{"CapsuleAround", Kind::Capsule, {0.f, 0.f, 0.f}, 0.5f},
    StartCase{"RayInBox", Kind::Box, {0.f, 0.f, 0.3f}, 0.f},
    StartCase{"RayInSphere", Kind::Sphere, {0.f, 0.f, 0.3f}, 0.f},
    StartCase{"RayInCapsule", Kind::Capsule, {0.f, 0.f, 0.3f}, 0.f}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(Casts, TriggersAreSeenUnlessTheCastIgnoresThem) {
  Box("Zone", Vec3(0.f, 0.f, 5.f), Vec3(4.f, 4.f, 1.f), /*trigger=*/true);
  Wall("Solid", 10.f);
  EXPECT_EQ(FirstHit(), "Zone");
  QueryFilter solids;
  solids.triggers = engine::TriggerQuery::Ignore;
  // The zone stands in front of the wall, so reaching the wall shows that the trigger was skipped,
  // not that it ended the cast.
  EXPECT_EQ(FirstHit(solids), "Solid");
  EXPECT_EQ(FirstHit(solids, 0.f), "Solid");
}

TEST_F(Casts, CastsSeeVolumesWhereTheyAreNowNotAtTheLastStage) {
  engine::BoxCollider& wall = Wall("Wall", 5.f);
  Frame();
  // No frame runs after the move. A cast that used the pose from the last one would report 4.5
  // instead of 19.5.
  wall.GetTransform().SetPosition(Vec3(0.f, 0.f, 20.f));
  auto hit = Physics().Raycast(engine::Ray{Vec3(0.f), kAhead});
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->point.z, 19.5f, 1e-3f);
}

struct RayCase {
  const char* name;
  Vec3 direction;
  // Measured in world units, not in multiples of the direction: a direction of length 3 still
  // reports the face at 9.5. A limit of 9 falls short of that face and 9.6 reaches it. A zero
  // direction yields no hit, even with no limit.
  float maxDistance;
  bool hits;
};

class RayReach : public Casts, public ::testing::WithParamInterface<RayCase> {};

TEST_P(RayReach, ARayHitsWithinItsDistanceWhateverTheDirectionsLength) {
  const RayCase& c = GetParam();
  Wall("Wall", 10.f);
  auto hit = Physics().Raycast(engine::Ray{Vec3(0.f, 1.f, 0.f), c.direction}, c.maxDistance);
  // Stops the test on a mismatch, so the checks after the early return run only on a real hit that
  // was expected.
  ASSERT_EQ(hit.has_value(), c.hits);
  if (!hit) return;
  EXPECT_NEAR(hit->distance, 9.5f, 1e-3f);
  EXPECT_NEAR(hit->point.z, 9.5f, 1e-3f);
  EXPECT_NEAR(hit->point.y, 1.f, 1e-3f);
  EXPECT_NEAR(hit->normal.z, -1.f, 1e-3f);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Reach, RayReach, ::testing::Values(
    RayCase{"Short", kAhead, 9.f, false},
    RayCase{"JustLongEnough", kAhead, 9.6f, true},
    RayCase{"Unlimited", kAhead, kUnlimited, true},
    RayCase{"LongDirection", 3.f * kAhead, 20.f, true},
    RayCase{"AwayFromIt", -kAhead, kUnlimited, false},
    RayCase{"NoDirection", Vec3(0.f), kUnlimited, false}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(Casts, AnUnlimitedRayFindsAFarVolumeAtItsTruePoint) {
  Wall("Horizon", 5000.f);
  // A wall on the far side of the origin, much nearer than the horizon, catches an unlimited ray
  // that also reaches backwards.
  Wall("Behind", -30.f);
  auto hit = Physics().Raycast(engine::Ray{Vec3(0.f, 0.5f, 0.f), kAhead});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->Object().Name(), "Horizon");
  EXPECT_NEAR(hit->point.z, 4999.5f, 1e-2f);
}

TEST_F(Casts, ASphereCastMeetsARoundVolumeWhereTheSurfacesTouch) {
  // The surfaces touch when the centres are 1 + 0.5 = 1.5 apart, so the sphere travels 10 - 1.5 =
  // 8.5 and the contact is at 10 - 1 = 9. The same cast limited to 8 stops half a unit short and
  // finds nothing.
  Sphere("Ball", Vec3(0.f, 0.f, 10.f), 1.f);
  auto hit = Physics().SphereCast(Vec3(0.f), 0.5f, kAhead, 100.f);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 8.5f, 1e-2f);
  EXPECT_NEAR(hit->point.z, 9.f, 1e-2f);
  EXPECT_EQ(Physics().SphereCast(Vec3(0.f), 0.5f, kAhead, 8.f), std::nullopt);
}

// Both kinds of cast must cope with a world that holds no colliders and return an empty result.
TEST_F(Casts, NothingToHitIsNoHit) {
  EXPECT_EQ(Physics().Raycast(engine::Ray{Vec3(0.f), kAhead}), std::nullopt);
  EXPECT_EQ(FirstHit(), "none");
}

}  // namespace
