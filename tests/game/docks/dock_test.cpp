// A dock over one boat's visit: the slot flags at each moment, the arrival bounce,
// boarding and its sounds, the departure along the exit path; which passengers a
// boat takes; recolouring after a shuffle; the floor marker by kind.

#include "PickupPoint/BoatPickupConfiguration.h"
#include "docks_fixture.h"
#include "engine/render/particle_system.h"

namespace {

using docks::Vec3;

class DockVisit : public docks::Board {};

// A snapshot of the three slot flags, so one comparison checks them together.
struct Flags {
  bool full, docked, picking;
  bool operator==(const Flags&) const = default;
};
Flags Of(const SlotSO& slot) {
  return {slot.IsFullSlot, slot.IsDocked, slot.IsPicking};
}
// GoogleTest finds this through argument-dependent lookup and uses it in failure messages, which
// would otherwise show the raw bytes of the struct.
void PrintTo(const Flags& f, std::ostream* os) {
  *os << "{full " << f.full << ", docked " << f.docked << ", picking " << f.picking << "}";
}

// In the order full, docked, picking, the flags go from {0, 0, 1} after the first frame to {1, 1,
// 0} on contact, {1, 1, 1} as passengers board, {1, 0, 1} once the boat starts to leave and {0, 0,
// 1} when the dock is free again.
TEST_F(DockVisit, FlagsFollowOneVisitFromArrivalToDeparture) {
  BoatPickupPoint& dock = Dock("Dock", Vec3(0.f));
  SlotSO& slot = *dock.SlotSO;
  // All three start as true to show which ones the dock's first frame clears: full and docked go
  // to false, while picking is left as it was.
  slot.IsFullSlot = slot.IsDocked = slot.IsPicking = true;  // left over from the last level
  TargetColorSO* red = Color(EColorTarget::Red);
  BoatConfiguration& boat = Boat("Boat", 6, red, Vec3(20.f, 0.f, 0.f));
  engine::GameObject& coins = Node("Coins", Vec3(20.f, 0.f, 0.f), &boat.GetTransform());
  auto& coinBurst = coins.AddComponent<engine::ParticleSystem>();
  boat.Owner().GetComponent<BoatBehaviour>()->_throwMoneyParticle = &coins;
  // Off until the boat leaves; the play count stays 0 through the removal delay and is 1 after it.
  coins.SetActive(false);
  std::vector<bool> entered;
  dock.OnBoatEnter.Add(engine::ListenerKey::Of(this, 0),
                       [&](bool settled) { entered.push_back(settled); });

  Frames(1);  // the dock's first frame
  EXPECT_EQ(Of(slot), (Flags{false, false, true}));

  // Set by hand because the test moves the boat itself, so no departure code runs to reserve the
  // slot.
  slot.IsFullSlot = true;  // a boat departs for the dock
  boat.GetTransform().SetPosition(Vec3(0.f));
  Frames(1);
  EXPECT_EQ(Of(slot), (Flags{true, true, false}));
  EXPECT_EQ(entered, std::vector<bool>{false});
  EXPECT_EQ(dock.Color, red);
  EXPECT_FALSE(dock._sprites->ActiveSelf());

  // Leaves time for the arrival bounce, which ends with the second notification, true, and the
  // boat resting at scale 1.2.
  RunFor(0.55);
  EXPECT_EQ(entered, (std::vector<bool>{false, true}));
  EXPECT_EQ(boat.GetTransform().LocalScale(), Vec3(1.2f));

  // Six passengers fill the six seats. The slot still reads docked after the last of them, because
  // leaving begins on the next frame.
  for (int i = 0; i < 6; ++i) {
    dock.MoveNpcToBoat(&Npc(red));
    EXPECT_EQ(Of(slot), (Flags{true, true, true})) << "after passenger " << i;
  }
  EXPECT_EQ(boat.CurrentSlot, 6);
  EXPECT_EQ(Played("Sfx_FillNpc"), 6);
  EXPECT_EQ(Played("Sfx_FillDone"), 1);

  Frames(1);
  EXPECT_EQ(Of(slot), (Flags{true, false, true}));
  // With the frame before, 29 have passed since the last passenger boarded and the slot is still
  // full; three more, 32 in all, must free it. The two checks bracket the delay without fixing its
  // exact frame.
  Frames(28);
  EXPECT_TRUE(slot.IsFullSlot) << "still leaving during the removal delay";
  EXPECT_FALSE(dock._sprites->ActiveSelf());
  EXPECT_EQ(coinBurst.PlayCount(), 0u);
  Frames(3);
  EXPECT_EQ(Of(slot), (Flags{false, false, true}));
  EXPECT_TRUE(dock._sprites->ActiveSelf());
  EXPECT_EQ(coinBurst.PlayCount(), 1u);

  RunFor(2.1);  // the exit path takes two seconds
  const Vec3 end = dock._lastCheckPoint->Position();
  EXPECT_NEAR(glm::distance(boat.GetTransform().Position(), end), 0.f, 1e-3f);
  EXPECT_EQ(Played("Sfx_FillDone"), 1);
  // The boat that left is full: the dock keeps its colour but takes no one.
  EXPECT_EQ(dock.Color, red);
  EXPECT_FALSE(dock.CanMove(&Npc(red)));
}

class OtherTags : public docks::Board, public ::testing::WithParamInterface<const char*> {};

TEST_P(OtherTags, AVolumeNotTaggedBoatChangesNothing) {
  BoatPickupPoint& dock = Dock("Dock", Vec3(0.f));
  int raised = 0;
  dock.OnBoatEnter.Add(engine::ListenerKey::Of(this, 0), [&](bool) { ++raised; });
  engine::GameObject& other = Node("Other", Vec3(10.f, 0.f, 0.f));
  other.SetTag(GetParam());
  other.AddComponent<engine::BoxCollider>(Vec3(1.f));
  Frames(1);
  // Moved in after a frame spent outside, so the volume really enters the dock instead of starting
  // inside it.
  other.GetTransform().SetPosition(Vec3(0.f));
  Frames(2);
  EXPECT_EQ(raised, 0);
  EXPECT_EQ(Of(*dock.SlotSO), (Flags{false, false, false}));
  EXPECT_TRUE(dock._sprites->ActiveSelf());
  EXPECT_EQ(dock.Color, nullptr);
  EXPECT_EQ(dock.BoatConfig(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Tags, OtherTags, ::testing::Values("NPC", "Untagged", "Boundary"));

struct TakeCase {
  // Also used as the test's name suffix, so it must be unique and made of letters, digits or
  // underscores.
  const char* name;
  bool docked;
  int seats;
  int taken;
  enum Passenger { SameColour, OtherColour, TwinAsset } passenger;
  bool takes;
};

class Takes : public docks::Board, public ::testing::WithParamInterface<TakeCase> {};

TEST_P(Takes, ABoatTakesOnlyItsOwnColourWhileASeatIsFree) {
  const TakeCase& c = GetParam();
  BoatPickupPoint& dock = Dock("Dock", Vec3(0.f));
  TargetColorSO* red = Color(EColorTarget::Red);
  BoatConfiguration& boat = Boat("Boat", c.seats, red, Vec3(0.f, 0.f, 10.f));
  // Calls the entry handler directly and runs no frame, so the boat counts as docked while
  // standing 10 away and no bounce or departure gets in the way.
  if (c.docked) dock.HandleBoatEntry(*boat.Owner().GetComponent<engine::Collider>());
  // Only the count is set, with no passenger aboard: 3 taken of 4 leaves the one free seat of the
  // LastSeat case.
  boat.CurrentSlot = c.taken;
  TargetColorSO twin;  // same colour value, another asset: another colour
  twin.Color = EColorTarget::Red;
  TargetColorSO* colour = c.passenger == TakeCase::SameColour    ? red
                          : c.passenger == TakeCase::OtherColour ? Color(EColorTarget::Blue)
                                                                 : &twin;
  EXPECT_EQ(dock.CanMove(&Npc(colour)), c.takes);
  // Free seats are counted whatever the passenger's colour: the OtherColour case is refused and
  // still reports 8. Without a docked boat the count is 0.
  EXPECT_EQ(dock.SlotValid(), c.docked ? c.seats - c.taken : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Takes,
    ::testing::Values(TakeCase{"NoBoat", false, 4, 0, TakeCase::SameColour, false},
                      TakeCase{"EmptyBoat", true, 4, 0, TakeCase::SameColour, true},
                      TakeCase{"LastSeat", true, 4, 3, TakeCase::SameColour, true},
                      TakeCase{"FullBoat", true, 4, 4, TakeCase::SameColour, false},
                      TakeCase{"OtherColour", true, 8, 0, TakeCase::OtherColour, false},
                      TakeCase{"TwinAsset", true, 8, 0, TakeCase::TwinAsset, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DockVisit, RecolouredBoatRecoloursTheDockAndItsBoardedPassengers) {
  BoatPickupPoint& dock = Dock("Dock", Vec3(0.f));
  TargetColorSO* red = Color(EColorTarget::Red);
  TargetColorSO* green = Color(EColorTarget::Green);
  BoatConfiguration& boat = Boat("Boat", 6, red, Vec3(0.f, 0.f, 10.f));
  dock.HandleBoatEntry(*boat.Owner().GetComponent<engine::Collider>());
  NpcConfiguration& first = Npc(red);
  NpcConfiguration& second = Npc(red);
  dock.MoveNpcToBoat(&first);
  dock.MoveNpcToBoat(&second);

  boat.ChangeBoatColor(green);  // the shuffle's new colour
  // Comes after the boat's change, since the dock takes the new colour from the boat and passes it
  // on to those already aboard.
  dock.ChangeNpcColorByBoat();
  EXPECT_EQ(dock.Color, green);
  for (NpcConfiguration* npc : {&first, &second}) {
    EXPECT_EQ(npc->ColorSO, green);
    EXPECT_EQ(npc->_meshRenderer->GetMaterial(), green->Material);
  }
}

struct MarkerCase {
  // A plain int, so that a value matching no slot kind can be given too.
  int kind;
  const char* expected;  // sprite name; "before" when left as it was
  bool logged;
};

class Marker : public docks::Board, public ::testing::WithParamInterface<MarkerCase> {};

TEST_P(Marker, TheFloorMarkerFollowsTheSlotKind) {
  const MarkerCase& c = GetParam();
  BoatPickupPoint& dock = Dock("Dock", Vec3(0.f), static_cast<ETypeOfSlot>(c.kind));
  engine::Sprite before{"before"}, free{"free"}, ads{"ads"}, vip{"vip"};
  auto& layout = dock.Owner().AddComponent<BoatPickupConfiguration>();
  layout._defaultSprite = &free;
  layout._adsSprite = &ads;
  layout._vipSprite = &vip;
  // Two renderers, to show that the whole list is laid out.
  for (int i = 0; i < 2; ++i) {
    auto& renderer =
        Node("Floor", Vec3(0.f), &dock.GetTransform()).AddComponent<engine::SpriteRenderer>();
    renderer.SetSprite(&before);
    layout._listSprite.push_back(&renderer);
  }
  // The layout is applied on the first frame, which is why the sprites could still be assigned
  // after the component was added.
  Frames(1);
  for (engine::SpriteRenderer* renderer : layout._listSprite)
    EXPECT_EQ(renderer->GetSprite()->name, c.expected);
  EXPECT_EQ(logs.Contains(engine::LogLevel::Log, "Type of slot invalid"), c.logged);

  // An extra dock opens: it sets the kind and lays the marker out again.
  dock.SlotSO->TypeOfSlot = ETypeOfSlot::Free;
  // Run for each case, so the one with kind 7 also shows that an invalid kind doesn't stop a later
  // layout from working.
  layout.SetupLayout();
  for (engine::SpriteRenderer* renderer : layout._listSprite)
    EXPECT_EQ(renderer->GetSprite(), &free);
}

// Kinds 0 to 2 each have a sprite; 7 has none, so the renderers keep theirs and a message is
// logged.
INSTANTIATE_TEST_SUITE_P(Kinds, Marker,
                         ::testing::Values(MarkerCase{0, "free", false},
                                           MarkerCase{1, "ads", false}, MarkerCase{2, "vip", false},
                                           MarkerCase{7, "before", true}));

}  // namespace
