// A rail: where its boats start, how the belt carries them, where a boat goes at
// the end of the belt, the snap onto the line, and the pauses for departures and
// lurches.

#include "Boat/Rail/RailController.h"
#include "boats_fixture.h"
#include "engine/render/material.h"

namespace {

using boats::ExpectNear;
using boats::kStep;
using boats::Vec3;

class Rail : public boats::Harbour {
 protected:
  // A rail at `at` whose line is turned half round, so that local +x runs along
  // world -x; its end volume sits 10 along the line, its snap volume (when asked
  // for) at the start of the line, below it.
  RailController& Make(std::vector<BoatBehaviour*> list, float speed, float spacing,
                       const Vec3& at = Vec3(0.f), bool snap = false, float yaw = 180.f) {
    engine::GameObject& object = Node("Rail", at);
    object.SetLayer(engine::physics_defaults::kIgnoreRaycastLayer);
    engine::GameObject& line = Node("Line", at, &object.GetTransform());
    line.GetTransform().SetLocalEulerAngles(Vec3(0.f, yaw, 0.f));
    auto& rail = object.AddComponent<RailController>();
    rail._transformParent = &line.GetTransform();
    belt.mainTextureOffset = engine::Vec2(0.7f, 0.3f);  // left over from the last level
    rail._railMaterial = &belt;
    rail._speed = speed;
    rail._spaceLength = spacing;
    object.AddComponent<engine::BoxCollider>(Vec3(0.6f, 2.f, 1.6f), Vec3(-10.f, 0.f, 0.f))
        .SetTrigger(true);
    if (snap) {
      engine::GameObject& snapper = Node("Snap", Vec3(0.f), &line.GetTransform());
      snapper.GetTransform().SetLocalPosition(Vec3(0.f, -7.5f, 0.f));
      snapper.SetLayer(engine::physics_defaults::kIgnoreRaycastLayer);
      snapper.AddComponent<engine::BoxCollider>(Vec3(0.4f, 7.f, 4.f)).SetTrigger(true);
      snapper.AddComponent<MoveBoatToRail>();
    }
    rail._listOfBoat = std::move(list);
    rail.RegisterBoatEvents(true);
    return rail;
  }

  std::vector<BoatBehaviour*> Boats(int n, const std::string& prefix = "R") {
    std::vector<BoatBehaviour*> list;
    for (int i = 0; i < n; ++i)
      list.push_back(&Boat(prefix + std::to_string(i),
                           Vec3(40.f + 3.f * static_cast<float>(i), 0.f, 0.f), Vec3(0.f, 0.f, 1.f),
                           {.speed = 5.f}));
    return list;
  }

  engine::Material belt;
};

TEST_F(Rail, BoatsStartOffTheLineOneSpacingApartAndTheBeltCarriesThem) {
  const std::vector<BoatBehaviour*> boats = Boats(3);
  RailController& rail = Make(boats, 0.f, 2.f);
  world.Frame(0.02);
  for (size_t i = 0; i < boats.size(); ++i) {
    engine::Transform& t = boats[i]->GetTransform();
    EXPECT_EQ(t.Parent(), rail._transformParent);
    EXPECT_EQ(t.LocalPosition(), Vec3(-2.f * static_cast<float>(i + 1), -5.f, 0.f));
    ExpectNear(t.LocalEulerAngles(), Vec3(0.f));
  }
  EXPECT_EQ(belt.mainTextureOffset, engine::Vec2(0.f));

  rail._speed = 5.f;
  std::vector<Vec3> before;
  for (BoatBehaviour* b : boats) before.push_back(b->GetTransform().Position());
  world.Frame(0.02);
  for (size_t i = 0; i < boats.size(); ++i)
    ExpectNear(boats[i]->GetTransform().Position(), before[i] - Vec3(0.1f, 0.f, 0.f), 1e-5f);
  EXPECT_NEAR(belt.mainTextureOffset.x, 0.02f, 1e-6f);
  EXPECT_EQ(belt.mainTextureOffset.y, 0.f);
}

TEST_F(Rail, AtTheEndOfTheBeltABoatRejoinsOneSpacingBehindTheLastNeverAheadOfTheStart) {
  struct Case {
    const char* what;
    bool alone;
    float lastX;
    float placedX;
  };
  const Case cases[] = {
      {"last boat at -7", false, -7.f, -9.f},
      {"last boat at 3", false, 3.f, 0.f},
      {"no other boat", true, 0.f, 0.f},
  };
  int row = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Vec3 at(0.f, 0.f, 20.f * static_cast<float>(row));
    const std::vector<BoatBehaviour*> boats = Boats(c.alone ? 1 : 2, "Row" + std::to_string(row++));
    BoatBehaviour* arriving = boats[0];
    RailController& rail = Make(boats, 0.f, 2.f, at);
    BoatBehaviour& stranger = Boat("Stranger", Vec3(50.f), Vec3(0.f, 0.f, 1.f));
    Frames(1);
    if (!c.alone) boats[1]->GetTransform().SetLocalPosition(Vec3(c.lastX, 0.f, 0.f));
    arriving->GetTransform().SetPosition(at + Vec3(-10.f, 0.f, 0.f));
    Frames(1);
    EXPECT_EQ(arriving->GetTransform().LocalPosition(), Vec3(c.placedX, -10.f, 0.f));
    EXPECT_EQ(rail._listOfBoat.back(), arriving);
    EXPECT_EQ(rail._listOfBoat.size(), boats.size());

    stranger.GetTransform().SetPosition(at + Vec3(-10.f, 0.f, 0.f));  // not one of the rail's
    Frames(1);
    ExpectNear(stranger.GetTransform().Position(), at + Vec3(-10.f, 0.f, 0.f));
    EXPECT_EQ(rail._listOfBoat.size(), boats.size());
    stranger.Owner().SetActive(false);
  }
}

TEST_F(Rail, TheSnapVolumePutsABoatOnTheLineKeepingItsPlaceAlongIt) {
  const std::vector<BoatBehaviour*> boats = Boats(1);
  RailController& rail = Make(boats, 0.f, 2.f, Vec3(0.f), true);
  Frames(1);
  boats[0]->GetTransform().SetLocalPosition(Vec3(-0.1f, -6.f, 0.5f));
  Frames(1);
  EXPECT_EQ(boats[0]->GetTransform().LocalPosition(), Vec3(-0.1f, 0.f, 0.f));
  EXPECT_EQ(boats[0]->GetTransform().Parent(), rail._transformParent);
}

TEST_F(Rail, DeparturesAtZeroAndHalfASecondStopTheBeltUntilOneSecond) {
  Dock(Vec3(0.f, -5.f, -30.f), Vec3(0.f, -5.f, -35.f));
  Dock(Vec3(2.f, -5.f, -30.f), Vec3(2.f, -5.f, -35.f));
  engine::GameObject& edge = Node("Edge", Vec3(0.f, 0.f, -10.f));
  edge.SetTag("TopBoundary");
  edge.AddComponent<engine::BoxCollider>(Vec3(100.f, 100.f, 1.f));
  const std::vector<BoatBehaviour*> boats = Boats(3);
  RailController& rail = Make(boats, 5.f, 2.f);
  BoatBehaviour* waiting = boats[2];
  Frames(1);

  boats[0]->Move();
  ASSERT_TRUE(boats[0]->IsMovingToDestination());
  EXPECT_FALSE(rail._isMoving);
  const float x = waiting->GetTransform().Position().x;
  RunFor(0.5);
  boats[1]->Move();
  ASSERT_TRUE(boats[1]->IsMovingToDestination());
  RunFor(0.5 - kStep);
  EXPECT_FALSE(rail._isMoving);
  EXPECT_EQ(waiting->GetTransform().Position().x, x);
  Frames(1);
  EXPECT_TRUE(rail._isMoving) << "a second after the first departure";
  Frames(1);
  EXPECT_NEAR(waiting->GetTransform().Position().x, x - 5.f * static_cast<float>(kStep), 1e-4f);
  // Drawn as the belt's idle loop: the boat it carries, not those sailing off while
  // still on its list.
  EXPECT_TRUE(waiting->GetTransform().CarriedByLoop());
  EXPECT_FALSE(boats[0]->GetTransform().CarriedByLoop());
  EXPECT_FALSE(boats[1]->GetTransform().CarriedByLoop());
  RunFor(1.0);
  EXPECT_TRUE(rail._isMoving) << "the second pause ends without stopping the belt again";

  RunFor(8.0);
  EXPECT_EQ(rail._listOfBoat, std::vector<BoatBehaviour*>{waiting})
      << "boats that reached their berths leave the rail";
}

TEST_F(Rail, ALurchingBoatStopsTheBeltUntilItIsBack) {
  Dock(Vec3(0.f, -5.f, -30.f), Vec3(0.f, -5.f, -35.f));
  const std::vector<BoatBehaviour*> boats = Boats(2);
  RailController& rail = Make(boats, 5.f, 2.f);
  Frames(1);
  BoatBehaviour* lurching = boats[0];
  const Vec3 start = lurching->GetTransform().Position();
  // Ahead of it (the line turns its boats to face world -z), 4 to the surface: the
  // lurch goes 2.5 out and back at speed 5, half a second each way.
  Boat("Blocker", start + Vec3(0.f, 0.f, -5.f), Vec3(0.f, 0.f, 1.f), {.radius = 1.f});
  const float x = boats[1]->GetTransform().Position().x;

  lurching->Move();
  ASSERT_FALSE(lurching->IsMovingToDestination());
  EXPECT_FALSE(rail._isMoving);
  RunFor(0.5);
  ExpectNear(lurching->GetTransform().Position(), start + Vec3(0.f, 0.f, -2.5f));
  RunFor(0.5 - kStep);
  EXPECT_FALSE(rail._isMoving);
  EXPECT_EQ(boats[1]->GetTransform().Position().x, x);
  Frames(1);
  EXPECT_TRUE(rail._isMoving);
  ExpectNear(lurching->GetTransform().Position(), start);
  Frames(1);
  EXPECT_LT(boats[1]->GetTransform().Position().x, x);
}

TEST_F(Rail, TheVipBoosterTakesABoatOffAtOnceAndAnEmptyRailStillScrolls) {
  const std::vector<BoatBehaviour*> boats = Boats(2);
  RailController& rail = Make(boats, 5.f, 2.f);
  Frames(1);
  boats[0]->MoveToVipSlot();
  EXPECT_EQ(rail._listOfBoat, std::vector<BoatBehaviour*>{boats[1]});
  EXPECT_FALSE(rail._isMoving);
  boats[1]->MoveToVipSlot();
  EXPECT_TRUE(rail._listOfBoat.empty());
  RunFor(1.0 - kStep);
  EXPECT_FALSE(rail._isMoving) << "a departure stops the belt for a whole second";
  Frames(1);
  ASSERT_TRUE(rail._isMoving);
  const float offset = belt.mainTextureOffset.x;
  Frames(1);
  EXPECT_NEAR(belt.mainTextureOffset.x, offset + 5.f * static_cast<float>(kStep) / 5.f, 1e-6f);
}

// A boat that sees nothing ahead tells no one it moved: the departure pause of
// the boat that set off just before runs its whole second.
TEST_F(Rail, ABoatThatSeesNothingLeavesTheDeparturePauseAlone) {
  Dock(Vec3(0.f, -5.f, -30.f), Vec3(0.f, -5.f, -35.f));
  Dock(Vec3(2.f, -5.f, -30.f), Vec3(2.f, -5.f, -35.f));
  const std::vector<BoatBehaviour*> boats = Boats(2);
  RailController& rail = Make(boats, 5.f, 2.f);
  Frames(1);
  // An edge ahead of the first boat only (the line turns its boats to face -z).
  Wall("TopBoundary", boats[0]->GetTransform().Position() + Vec3(0.f, 0.f, -10.f), 0.5f);
  boats[0]->Move();
  ASSERT_TRUE(boats[0]->IsMovingToDestination());
  const float x = boats[1]->GetTransform().Position().x;
  boats[1]->Move();
  EXPECT_FALSE(boats[1]->IsMovingToDestination());
  RunFor(0.5);
  EXPECT_FALSE(rail._isMoving);
  EXPECT_EQ(boats[1]->GetTransform().Position().x, x);
}

// A boat named twice by a rail rides it once: one place in the line, one shift a frame.
TEST_F(Rail, ABoatNamedTwiceRidesOnce) {
  const std::vector<BoatBehaviour*> boats = Boats(2);
  RailController& rail = Make({boats[0], boats[1], boats[0]}, 0.f, 2.f);
  EXPECT_EQ(rail._listOfBoat, boats);
  Frames(1);
  rail._speed = 5.f;
  EXPECT_EQ(boats[0]->GetTransform().LocalPosition().x, -2.f);
  EXPECT_EQ(boats[1]->GetTransform().LocalPosition().x, -4.f);
  const float x = boats[0]->GetTransform().Position().x;
  world.Frame(0.02);
  EXPECT_NEAR(boats[0]->GetTransform().Position().x, x - 0.1f, 1e-4f);
}

// A rail turned on the board carries its boats along its own line, not along
// world -x: they stay on the line and move towards its end.
TEST_F(Rail, ATurnedRailCarriesItsBoatsAlongItsOwnLine) {
  for (float yaw : {90.f, 135.f, 180.f, 270.f}) {
    SCOPED_TRACE(yaw);
    const std::vector<BoatBehaviour*> boats = Boats(2, "Yaw" + std::to_string(int(yaw)));
    RailController& rail = Make(boats, 0.f, 2.f, Vec3(0.f, 0.f, 30.f * (yaw / 90.f)), false, yaw);
    Frames(1);
    rail._speed = 5.f;
    world.Frame(0.02);
    for (BoatBehaviour* boat : boats) {
      const Vec3 local = boat->GetTransform().LocalPosition();
      EXPECT_NEAR(local.y, -5.f, 1e-4f);
      EXPECT_NEAR(local.z, 0.f, 1e-4f);
    }
    EXPECT_NEAR(boats[0]->GetTransform().LocalPosition().x, -2.f + 0.1f, 1e-4f);
    EXPECT_NEAR(boats[1]->GetTransform().LocalPosition().x, -4.f + 0.1f, 1e-4f);
    rail.Owner().SetActive(false);
  }
}

}  // namespace
