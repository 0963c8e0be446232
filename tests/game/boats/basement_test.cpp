// A basement releases one boat per departure, showing the next boat's colour and
// the number still inside; a lurch releases nothing.

#include "Boat/Basement/BasementController.h"
#include "boats_fixture.h"

namespace {

using boats::ExpectNear;
using boats::Vec3;

constexpr Vec3 kBasementAhead{0.f, 0.f, 1.f};
constexpr Vec3 kRelease{0.f, 0.f, 2.f};

class Basement : public boats::Harbour {
 protected:
  Basement() {
    stone.name = "Stone";
    Wall("TopBoundary", Vec3(0.f, 0.f, 14.f));  // met at (0, 0, 13) from the release point
    for (int i = 0; i < 3; ++i) {
      const float x = 30.f + 2.f * static_cast<float>(i);
      Dock(Vec3(x, 0.f, 13.f), Vec3(x, 0.f, 8.f));
    }
  }

  // Boats coloured red, blue, green, waiting off the board until the basement starts.
  std::vector<BoatBehaviour*> Boats(int n) {
    const EColorTarget colours[] = {EColorTarget::Red, EColorTarget::Blue, EColorTarget::Green};
    std::vector<BoatBehaviour*> list;
    for (int i = 0; i < n; ++i) {
      BoatBehaviour& boat = Boat(std::string(1, static_cast<char>('A' + i)),
                                 Vec3(-20.f - 3.f * static_cast<float>(i), 0.f, 0.f),
                                 kBasementAhead, {.speed = 20.f});
      ConfigOf(boat).ChangeBoatColor(Color(colours[i % 3]));
      list.push_back(&boat);
    }
    return list;
  }

  // As the loader makes one: list filled, then told to listen.
  BasementController& Make(std::vector<BoatBehaviour*> list, const Vec3& at = Vec3(0.f)) {
    engine::GameObject& object = Node("Basement", at);
    auto& basement = object.AddComponent<BasementController>();
    basement._transformParent = &Node("Inside", Vec3(0.f), &object.GetTransform()).GetTransform();
    basement._destination = &Node("Release", at + kRelease, &object.GetTransform()).GetTransform();
    engine::GameObject& body = Node("Body", Vec3(0.f), &object.GetTransform());
    basement._meshRenderer = &body.AddComponent<engine::MeshRenderer>();
    basement._meshRenderer->SetMaterial(&stone);
    basement._amount = &body.AddComponent<engine::TextMesh>();
    basement._amount->text = "as authored";
    basement._defaultColor = &hiddenColor;
    basement._timeDuration = 0.5f;
    basement._listOfBoat = std::move(list);
    basement.RegisterEvents(true);
    return basement;
  }

  const engine::Material* Body(BasementController& b) { return b._meshRenderer->GetMaterial(); }
  const engine::Material* ColourOf(BoatBehaviour* boat) { return ConfigOf(*boat).Color->Material; }

  engine::Material stone;
};

TEST_F(Basement, ReleasesOneBoatPerDepartureShowingTheNextColourAndTheCount) {
  const std::vector<BoatBehaviour*> boats = Boats(3);
  BoatBehaviour *a = boats[0], *b = boats[1], *c = boats[2];
  BasementController& basement = Make(boats);
  Frames(1);
  EXPECT_TRUE(a->Owner().ActiveSelf());
  for (BoatBehaviour* inside : {b, c}) {
    EXPECT_FALSE(inside->Owner().ActiveSelf());
    EXPECT_EQ(inside->GetTransform().Parent(), basement._transformParent);
    EXPECT_EQ(inside->GetTransform().LocalPosition(), Vec3(0.f));
  }
  EXPECT_EQ(basement._listOfBoat, (std::vector<BoatBehaviour*>{b, c}));
  EXPECT_EQ(Body(basement), ColourOf(b));
  EXPECT_EQ(basement._amount->text, "2");
  RunFor(0.5);
  ExpectNear(a->GetTransform().Position(), kRelease);
  ExpectNear(a->GetTransform().Forward(), kBasementAhead);

  struct Step {
    BoatBehaviour* departs;
    BoatBehaviour* released;
    const engine::Material* body;
    const char* count;
  };
  const Step steps[] = {
      {a, b, ColourOf(c), "1"},
      {b, c, hiddenColor.Material, "0"},
      {c, nullptr, hiddenColor.Material, "0"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.departs->Owner().Name() + " departs");
    ASSERT_TRUE(step.departs->CanMoving());
    step.departs->Move();
    EXPECT_TRUE(step.departs->IsMovingToDestination()) << "its way out was clear";
    if (step.released) {
      EXPECT_TRUE(step.released->Owner().ActiveSelf());
      EXPECT_TRUE(step.released->CanMoving());
    }
    EXPECT_EQ(Body(basement), step.body);
    EXPECT_EQ(basement._amount->text, step.count);
    RunFor(1.5);  // the released boat is out, the one that left is off its line
  }
  EXPECT_TRUE(basement._listOfBoat.empty());
}

TEST_F(Basement, ALurchReleasesNothingTheNextDepartureDoes) {
  const std::vector<BoatBehaviour*> boats = Boats(2);
  BasementController& basement = Make(boats);
  BoatBehaviour& blocker = Boat("Blocker", Vec3(0.f, 0.f, 6.f), kBasementAhead);
  Frames(1);
  RunFor(0.5);
  boats[0]->Move();
  EXPECT_FALSE(boats[0]->IsMovingToDestination());
  RunFor(1.0);
  EXPECT_FALSE(boats[1]->Owner().ActiveSelf());
  EXPECT_EQ(basement._amount->text, "1");
  ASSERT_TRUE(boats[0]->CanMoving()) << "back from its lurch";

  blocker.Owner().SetActive(false);
  boats[0]->Move();
  EXPECT_TRUE(boats[1]->Owner().ActiveSelf());
  EXPECT_EQ(basement._amount->text, "0");
  EXPECT_EQ(Body(basement), hiddenColor.Material);
}

TEST_F(Basement, TheVipBoosterTakingTheReleasedBoatReleasesTheNext) {
  const std::vector<BoatBehaviour*> boats = Boats(2);
  BasementController& basement = Make(boats);
  Frames(1);
  boats[0]->MoveToVipSlot();
  EXPECT_TRUE(boats[1]->Owner().ActiveSelf());
  EXPECT_EQ(basement._amount->text, "0");
}

TEST_F(Basement, AnEmptyBasementLeavesItsLookAsAuthored) {
  BasementController& basement = Make({});
  Frames(2);
  EXPECT_EQ(Body(basement), &stone);
  EXPECT_EQ(basement._amount->text, "as authored");
}

// A released boat is tappable at once, while the basement still pushes it out; the
// push ends when the boat sets off or lurches, so it neither comes back from its
// berth nor stays half inside after a lurch.
TEST_F(Basement, ATapDuringTheReleaseEndsThePush) {
  const std::vector<BoatBehaviour*> boats = Boats(2);
  BoatBehaviour* a = boats[0];
  BasementController& basement = Make(boats);
  basement._timeDuration = 5.f;  // long enough to outlast the whole sail
  Frames(1);
  RunFor(0.5);
  a->Move();
  ASSERT_TRUE(a->IsMovingToDestination());
  RunFor(6.0);
  ExpectNear(a->GetTransform().Position(), Vec3(30.f, 0.f, 8.f), 1e-3f);  // its berth
}

TEST_F(Basement, ALurchDuringTheReleaseComesBackToTheReleasePoint) {
  const std::vector<BoatBehaviour*> boats = Boats(1);
  BoatBehaviour* a = boats[0];
  a->_speedMovingToPath = 2.f;  // the lurch outlasts the push
  Boat("Blocker", Vec3(0.f, 0.f, 8.f), kBasementAhead);
  Make(boats);
  Frames(2);
  a->Move();
  ASSERT_FALSE(a->IsMovingToDestination());
  RunFor(8.0);
  EXPECT_TRUE(a->CanMoving());
  ExpectNear(a->GetTransform().Position(), kRelease, 1e-3f);
}

// A level file may name a boat in two basements or twice in one: the first
// mention holds it, so it is released once and one departure releases one boat.
TEST_F(Basement, ABoatNamedByTwoBasementsIsHeldByTheFirstOnly) {
  const std::vector<BoatBehaviour*> boats = Boats(2);
  BoatBehaviour *a = boats[0], *c = boats[1];
  Make({a});
  BasementController& second = Make({c, a}, Vec3(-10.f, 0.f, 0.f));
  EXPECT_EQ(second._listOfBoat, std::vector<BoatBehaviour*>{c});
  EXPECT_TRUE(logs.Contains(engine::LogLevel::Error, "'A'"));
  Frames(1);
  RunFor(0.5);
  ExpectNear(a->GetTransform().Position(), kRelease);
  a->Move();
  RunFor(0.5);
  c->Move();  // the second basement has nothing left to release
  RunFor(4.0);
  EXPECT_TRUE(a->Owner().ActiveSelf());
  ExpectNear(a->GetTransform().Position(), Vec3(30.f, 0.f, 8.f), 1e-3f);  // at its berth
}

TEST_F(Basement, ABoatNamedTwiceInOneBasementCountsOnce) {
  const std::vector<BoatBehaviour*> boats = Boats(3);
  BoatBehaviour *a = boats[0], *b = boats[1], *c = boats[2];
  BasementController& basement = Make({a, b, a, c});
  Frames(1);
  EXPECT_EQ(basement._amount->text, "2");
  RunFor(0.5);
  a->Move();
  EXPECT_TRUE(b->Owner().ActiveSelf());
  EXPECT_FALSE(c->Owner().ActiveSelf()) << "one departure, one release";
  EXPECT_EQ(basement._amount->text, "1");
}

}  // namespace
