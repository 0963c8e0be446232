// Hidden boats: the look they are coloured with, which depends on what lies ahead
// of them, and the reveal when the boat ahead departs.

#include "boats_fixture.h"

namespace {

using boats::kStep;
using boats::Vec3;

// With this heading, ahead means a greater z at the same x.
constexpr Vec3 kHiddenAhead{0.f, 0.f, 1.f};

class Hidden : public boats::Harbour {
 protected:
  enum class Look { Hidden, Shown };
  // Returns the look by the boat's kind and also checks that the marker sprite and each hull
  // renderer agree with it, so a boat whose kind has changed while its material has not fails
  // inside this call.
  Look LookOf(BoatBehaviour& boat) {
    BoatConfiguration& config = ConfigOf(boat);
    const bool hidden = config.TypeOfBoat() == ETypeOfBoat::Hidden;
    const engine::Sprite* sprite = hidden ? &hiddenSprite : &movingSprite;
    const engine::Material* material = hidden ? hiddenColor.Material : config.Color->Material;
    EXPECT_EQ(config._sprite->GetSprite(), sprite) << boat.Owner().Name();
    for (engine::MeshRenderer* renderer : config._listRenderer)
      EXPECT_EQ(renderer->GetMaterial(), material) << boat.Owner().Name();
    return hidden ? Look::Hidden : Look::Shown;
  }
  bool Blown(BoatBehaviour& boat) { return ConfigOf(boat)._blownParticle->ActiveSelf(); }
};

TEST_F(Hidden, RevealedOnlyWhenTheBoatAheadDepartsAfterTheDelay) {
  // One free dock for each of the two boats that depart, with berths far to the side of both
  // lanes.
  Dock(Vec3(30.f, 0.f, 11.f), Vec3(30.f, 0.f, 5.f));
  Dock(Vec3(31.f, 0.f, 11.f), Vec3(31.f, 0.f, 5.f));
  Wall("TopBoundary", Vec3(0.f, 0.f, 12.f));
  Wall("TopBoundary", Vec3(10.f, 0.f, 12.f));
  BoatBehaviour& other = Boat("Other", Vec3(10.f, 0.f, 0.f), kHiddenAhead);
  BoatBehaviour& ahead = Boat("Ahead", Vec3(0.f, 0.f, 3.f), kHiddenAhead);
  BoatBehaviour& hidden =
      Boat("Hidden", Vec3(0.f), kHiddenAhead, {.kind = ETypeOfBoat::Hidden, .revealDelay = 0.5f});
  EXPECT_EQ(LookOf(hidden), Look::Hidden);

  other.Move();  // a boat elsewhere sets off: the way ahead is still blocked
  // Twice the reveal delay, so a reveal started by the wrong boat would have shown by now.
  RunFor(1.0);
  EXPECT_EQ(LookOf(hidden), Look::Hidden);
  EXPECT_FALSE(Blown(hidden));

  ahead.Move();
  // 31 frames, one short of the 32 that make half a second; the single frame after it must bring
  // the reveal.
  RunFor(0.5 - kStep);
  EXPECT_EQ(LookOf(hidden), Look::Hidden);
  Frames(1);
  EXPECT_EQ(LookOf(hidden), Look::Shown);
  EXPECT_EQ(ConfigOf(hidden).Color, Color(EColorTarget::Red));
  EXPECT_TRUE(Blown(hidden));
  EXPECT_EQ(Effect(ConfigOf(hidden)._blownParticle).PlayCount(), 1u) << "the reveal effect plays";

  // Recolouring a revealed boat makes no reveal test: a boat parked in front now
  // changes nothing but the colour.
  Boat("Parked", Vec3(0.f, 0.f, 3.f), kHiddenAhead);
  ConfigOf(hidden).ChangeBoatColor(Color(EColorTarget::Blue));
  EXPECT_EQ(LookOf(hidden), Look::Shown);
  EXPECT_EQ(ConfigOf(hidden)._listRenderer[0]->GetMaterial(), Color(EColorTarget::Blue)->Material);
}

TEST_F(Hidden, ColouredByWhatItsWideCastMeetsFirst) {
  struct Case {
    const char* ahead;  // what lies between the boat and the edge of the board
    // Negative values are markers, not distances: -1 parks no boat, and -2 puts a see-through
    // volume in its place.
    float offset;       // sideways, of a parked boat 4 ahead
    Look look;
  };
  // The cast reaches 1.2 to each side and a parked boat has radius 0.5, so they can touch up to
  // 1.7 off the line: an offset of 1.5 keeps the boat hidden, and 2 lets the cast pass on to the
  // edge.
  const Case cases[] = {
      {"a parked boat on its line", 0.f, Look::Hidden},
      {"a parked boat within the 1.2 reach of the reveal cast", 1.5f, Look::Hidden},
      {"a parked boat beyond the reach of the reveal cast", 2.f, Look::Shown},
      {"nothing: the edge itself", -1.f, Look::Shown},
      {"a volume that casts see through", -2.f, Look::Shown},
  };
  int row = 0;
  for (const Case& c : cases) {
    // Each case gets a lane 10 higher than the last, so what earlier cases left behind stays out
    // of reach and nothing has to be removed.
    const Vec3 lane(0.f, 10.f * static_cast<float>(row++), 0.f);
    // Its near surface is at z = 9, behind the parked boat at 4. It has to exist before the hidden
    // boat, which looks ahead while it is being coloured.
    Wall("Boundary", Vec3(0.f, 0.f, 12.f) + lane, 3.f);
    if (c.offset >= 0.f) Boat("Parked", Vec3(c.offset, 0.f, 4.f) + lane, kHiddenAhead);
    if (c.offset == -2.f) Volume("Dock", Vec3(0.f, 0.f, 4.f) + lane, Vec3(4.f, 4.f, 1.f));
    BoatBehaviour& hidden = Boat("Hidden", lane, kHiddenAhead, {.kind = ETypeOfBoat::Hidden});
    EXPECT_EQ(LookOf(hidden), c.look) << c.ahead;
    EXPECT_FALSE(Blown(hidden)) << c.ahead << ": shown at colouring, without the reveal effect";
  }
}

// A cast that meets nothing doesn't count as a clear way: the boat keeps its hidden look at
// colouring and again after both notifications, raised here by hand since no boat departs.
TEST_F(Hidden, StaysHiddenWhenItsCastMeetsNothing) {
  BoatBehaviour& hidden = Boat("Hidden", Vec3(0.f), kHiddenAhead, {.kind = ETypeOfBoat::Hidden});
  EXPECT_EQ(LookOf(hidden), Look::Hidden);
  boatMoving.RaiseEvent();
  hidden.OnMovingAction.Raise(&hidden, true);
  RunFor(1.0);
  EXPECT_EQ(LookOf(hidden), Look::Hidden);
  EXPECT_FALSE(Blown(hidden));
}

// The parked boat is where it would keep a Hidden boat hidden, so the kind alone makes the
// difference.
TEST_F(Hidden, ANormalBoatIsNeverHidden) {
  Boat("Parked", Vec3(0.f, 0.f, 4.f), kHiddenAhead);
  BoatBehaviour& normal = Boat("Normal", Vec3(0.f), kHiddenAhead);
  EXPECT_EQ(LookOf(normal), Look::Shown);
  boatMoving.RaiseEvent();
  RunFor(1.0);
  EXPECT_EQ(LookOf(normal), Look::Shown);
  EXPECT_FALSE(Blown(normal));
}

}  // namespace
