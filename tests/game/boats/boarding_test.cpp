// Seating passengers: seats in list order, passengers sent in the same frame,
// passengers of another colour refused, and riding with the boat once seated.

#include "NPC/NpcConfiguration.h"
#include "boats_fixture.h"

namespace {

using boats::ExpectNear;
using boats::Vec3;

class Boarding : public boats::Harbour {
 protected:
  // Starts the passenger turned by 90 degrees and in its moving animation, so the seated checks
  // for zero angles and no walking pass only if boarding changed both.
  NpcConfiguration& Passenger(TargetColorSO* color) {
    engine::GameObject& object = Node("Npc", Vec3(0.f, 0.f, -8.f));
    object.SetTag("NPC");
    auto& npc = object.AddComponent<NpcConfiguration>();
    npc._animator = &object.AddComponent<engine::Animator>();
    npc._meshRenderer = &object.AddComponent<engine::MeshRenderer>();
    npc.ChangeColor(color);
    npc.SetMovingAnimation(true);
    object.GetTransform().SetEulerAngles(Vec3(0.f, 90.f, 0.f));
    return npc;
  }
  engine::Transform& Pickup() { return Node("Pickup", Vec3(0.f, 0.f, -5.f)).GetTransform(); }

  // Zero local angles mean the passenger faces the way its seat does, whatever the heading of the
  // boat.
  void ExpectSeated(NpcConfiguration& npc, engine::Transform* seat) {
    EXPECT_EQ(npc.GetTransform().Parent(), seat);
    ExpectNear(npc.GetTransform().Position(), seat->Position());
    ExpectNear(npc.GetTransform().LocalEulerAngles(), Vec3(0.f));
    EXPECT_FALSE(npc._animator->GetBool("IsWalking"));
    EXPECT_TRUE(npc._animator->GetBool("IsSitDown"));
  }
};

TEST_F(Boarding, PassengersTakeTheSeatsInOrderAndRideWithTheBoat) {
  BoatBehaviour& boat = Boat("Boat", Vec3(3.f, 0.f, 0.f), Vec3(0.f, 0.f, 1.f), {.seats = 6});
  BoatConfiguration& config = ConfigOf(boat);
  TargetColorSO* red = Color(EColorTarget::Red);
  engine::Transform& pickup = Pickup();
  Frames(1);  // the boat's first frame: no seat taken yet
  std::vector<NpcConfiguration*> passengers;
  for (int i = 0; i < 6; ++i) {
    NpcConfiguration& npc = Passenger(red);
    config.MoveOnTheBoat(&npc, red, &pickup);
    EXPECT_EQ(config.CurrentSlot, i + 1) << "counted at once, before the walk ends";
    EXPECT_EQ(npc.GetTransform().Parent(), config.Seats[static_cast<size_t>(i)])
        << "attached to its seat from the first step";
    EXPECT_TRUE(npc._animator->GetBool("IsWalking"));
    passengers.push_back(&npc);
    // The next passenger sets off a quarter of a second later; the last one gets 0.25 + 0.5 = 0.75
    // s in all before the seats are checked.
    RunFor(0.25);
  }
  RunFor(0.5);
  for (size_t i = 0; i < passengers.size(); ++i) {
    SCOPED_TRACE("passenger " + std::to_string(i));
    ExpectSeated(*passengers[i], config.Seats[i]);
  }
  // Only the boat is moved here; the passenger follows because its seat is its parent and the seat
  // moves with the boat.
  boat.GetTransform().SetPosition(Vec3(8.f, 0.f, 0.f));
  ExpectNear(passengers[5]->GetTransform().Position(), config.Seats[5]->Position());
}

TEST_F(Boarding, TwoPassengersSentInOneFrameBothGetSeats) {
  BoatConfiguration& config = ConfigOf(Boat("Boat", Vec3(3.f, 0.f, 0.f), Vec3(0.f, 0.f, 1.f)));
  TargetColorSO* red = Color(EColorTarget::Red);
  engine::Transform& pickup = Pickup();
  NpcConfiguration& first = Passenger(red);
  NpcConfiguration& second = Passenger(red);
  Frames(1);
  // No frame runs between the two calls, so the second must already see the first seat as taken; a
  // count raised only at the end of the walk would send both to Seats[0].
  config.MoveOnTheBoat(&first, red, &pickup);
  config.MoveOnTheBoat(&second, red, &pickup);
  EXPECT_EQ(config.CurrentSlot, 2);
  RunFor(0.5);
  ExpectSeated(first, config.Seats[0]);
  ExpectSeated(second, config.Seats[1]);
}

TEST_F(Boarding, APassengerOfAnotherColourIsRefused) {
  BoatConfiguration& config = ConfigOf(Boat("Boat", Vec3(3.f, 0.f, 0.f), Vec3(0.f, 0.f, 1.f)));
  // A copy holds the same value at another address, so its row shows that colours are compared as
  // objects, not by value.
  TargetColorSO twin = *Color(EColorTarget::Red);  // same value, another colour
  struct Case {
    const char* what;
    TargetColorSO* passenger;
    TargetColorSO* dock;
  };
  const Case cases[] = {
      {"another colour", Color(EColorTarget::Blue), Color(EColorTarget::Red)},
      {"a colour of the same value", &twin, Color(EColorTarget::Red)},
      {"a dock of another colour", Color(EColorTarget::Red), Color(EColorTarget::Green)},
  };
  engine::Transform& pickup = Pickup();
  Frames(1);
  // The rows share one boat, so CurrentSlot has to stay 0 throughout, and a seat given by mistake
  // in one row would show in the later ones too. The 0.6 s wait is longer than the 0.5 s in which
  // the two passengers above get seated, so an accepted passenger would have left its starting
  // point.
  for (const Case& c : cases) {
    NpcConfiguration& npc = Passenger(c.passenger);
    config.MoveOnTheBoat(&npc, c.dock, &pickup);
    RunFor(0.6);
    EXPECT_EQ(config.CurrentSlot, 0) << c.what;
    EXPECT_EQ(npc.GetTransform().Parent(), nullptr) << c.what;
    ExpectNear(npc.GetTransform().Position(), Vec3(0.f, 0.f, -8.f));
  }
}

}  // namespace
