// The level file loader on the real content: the placement offset at every depth,
// the name tests in their order, the boats given to basements and rails, the
// settings of the root, placement under scaled containers and duplicate names.

#include <tuple>

#include "Particle/ParticleScaler.h"
#include "engine/render/particle_system.h"
#include "level_fixture.h"

namespace {

using level::At;
using level::BoatNode;
using level::Container;
using level::ExpectNear;
using level::Holder;
using level::json;
using level::Strings;
using level::Vec3;

// GoogleTest makes a new fixture object for each test, so every test here starts with its own
// world and assets and a scene in which no level has been started.
class Loader : public level::LevelFixture {};

TEST_F(Loader, TheOffsetIsAddedAtEveryDepthAndBoatsKeepTheirWorldPosition) {
  const json level = Container(
      "Root", At(0, 0, 0),
      {BoatNode("Boat_6_Seat_1", At(0, 0, 0)),
       Container("Inner", At(0, 0, 0),
                 {Container("Deep", At(0, 0, 0), {BoatNode("Boat_4_Seat_3", At(1, 0, 3))})})});
  ASSERT_EQ(Load(level), Strings{});
  ExpectNear(Find("Root")->GetTransform().Position(), Vec3(-0.8f, 2.f, 0.f));
  ExpectNear(Find("Inner")->GetTransform().Position(), Vec3(-1.6f, 4.f, 0.f));
  ExpectNear(Find("Deep")->GetTransform().Position(), Vec3(-2.4f, 6.f, 0.f));
  ExpectNear(Boat("Boat_6_Seat_1")->GetTransform().Position(), Vec3(-0.8f, 2.f, 0.f));
  BoatConfiguration* small = Boat("Boat_4_Seat_3");
  ASSERT_NE(small, nullptr);
  ExpectNear(small->GetTransform().Position(), Vec3(0.2f, 2.f, 3.f));
  EXPECT_EQ(small->Owner().Name(), "Boat_4_Seat_3");
  EXPECT_EQ(small->SeatCount(), 4);
  // The boat keeps its world position while being a child of the deepest container; it is not
  // moved out to the root to get there.
  EXPECT_EQ(small->GetTransform().Parent(), &Find("Deep")->GetTransform());
}

TEST_F(Loader, TheNameDecidesTheKindByPlainTestsInOrder) {
  // The three results are independent of each other: one name can give a boat and a basement, or a
  // basement and a rail. A name that gives none of them is a container.
  struct Case {
    const char* name;
    int seats;  // 0: no boat
    bool basement, rail;
  };
  // The tests look for a piece of the name anywhere in it. "6_Seat_4_Seat" holds two seat counts
  // and gets 4 seats, so the test for 4 comes before the one for 6. "HandRails" is a rail because
  // it holds "Rail".
  const Case cases[] = {
      {"Boat_4_Seat_3", 4, false, false}, {"6_Seat_4_Seat", 4, false, false},
      {"Boat_6_Seat", 6, false, false},   {"Big_8_Seat", 8, false, false},
      {"HandRails", 0, false, true},      {"Basement_8_Seat", 8, true, false},
      {"Trails", 0, false, false},  // holds "rail", not "Rail": the tests are case-sensitive
      {"Rail_6_Seat", 6, false, true},    {"Basement_Rail", 0, true, true},
      {"basement_rail", 0, false, false}, {"Dock", 0, false, false},
  };
  json children = json::array();
  for (size_t i = 0; i < std::size(cases); ++i) {
    // Every node carries a child: a container builds it, a leaf does not.
    json node = Container(cases[i].name, At(3.f * static_cast<float>(i), 0, 0),
                          {BoatNode("Child_4_Seat_" + std::to_string(i), At(0, 0, -9))});
    // Gives every node the fields that a boat or a holder reads, so that only the name can decide
    // what is built from it.
    node["Group"] = "Group_2";
    node["BoatName"] = json::array();
    children.push_back(node);
  }
  ASSERT_EQ(Load(Container("Level", At(0, 0, 0), children)), Strings{});

  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    // All nodes are 3 apart in x, so a position tells which node a basement or rail came from. For
    // the fifth case, index 4, that is 12 - 0.8 = 11.2. The root is at y 2 already, yet y is 2
    // here and not 4, as basements and rails are placed in the world like boats.
    const Vec3 at(3.f * static_cast<float>(i) - 0.8f, 2.f, 0.f);
    auto here = [&](engine::Component* component) {
      return glm::distance(component->GetTransform().Position(), at) < 1e-4f;
    };
    int basements = 0, rails = 0;
    for (auto* b : All<BasementController>()) basements += here(b) ? 1 : 0;
    for (auto* r : All<RailController>()) rails += here(r) ? 1 : 0;
    EXPECT_EQ(basements, c.basement ? 1 : 0);
    EXPECT_EQ(rails, c.rail ? 1 : 0);
    BoatConfiguration* boat = Boat(c.name);
    EXPECT_EQ(boat ? boat->SeatCount() : 0, c.seats);
    const bool container = c.seats == 0 && !c.basement && !c.rail;
    // A container is recognised by an object that exists and has no component of its own. Its
    // children hang below it and do not count.
    engine::GameObject* object = Find(c.name);
    EXPECT_EQ(object != nullptr && object->GetComponents<engine::Component>().empty(), container);
    EXPECT_EQ(Boat("Child_4_Seat_" + std::to_string(i)) != nullptr, container)
        << "only a container builds its children";
  }
}

// The rail names its boats in the opposite order to the one they are built in, so a list filled in
// build order would fail. The holders come after the boats in the tree because a name is resolved
// when its holder is built.
TEST_F(Loader, BasementsAndRailsGetTheirBoatsInBoatNameOrder) {
  const json level =
      Container("Level", At(0, 0, 0),
                {BoatNode("Boat_4_Seat_A", At(-3, 0, 0), "Group_1"),
                 BoatNode("Boat_6_Seat_B", At(-1, 0, 0), "Group_2"),
                 BoatNode("Boat_8_Seat_C", At(1, 0, 0), "Group_3"),
                 [] {
                   json rail = Holder("Rail_1", At(4, 0, -2), {"Boat_6_Seat_B", "Boat_4_Seat_A"});
                   rail["TemplateName"] = "Template_2";  // a leaf's settings are not applied
                   rail["Min"] = 7;
                   rail["Max"] = 9;
                   return rail;
                 }(),
                 Holder("Basement_1", At(-4, 0, 4), {"Boat_8_Seat_C"})},
                "Template_1", 2, 4);
  ASSERT_EQ(Load(level), Strings{});
  auto behaviour = [&](const char* name) {
    return Boat(name)->Owner().GetComponent<BoatBehaviour>();
  };
  ASSERT_EQ(All<RailController>().size(), 1u);
  EXPECT_EQ(All<RailController>()[0]->_listOfBoat,
            (std::vector<BoatBehaviour*>{behaviour("Boat_6_Seat_B"), behaviour("Boat_4_Seat_A")}));
  ASSERT_EQ(All<BasementController>().size(), 1u);
  EXPECT_EQ(All<BasementController>()[0]->_listOfBoat,
            std::vector<BoatBehaviour*>{behaviour("Boat_8_Seat_C")});
  // The rail's "Template_2", 7 and 9 would show up here if a leaf's settings were taken over.
  EXPECT_EQ(Groups().TemplateSOName(), "Template_1");
  EXPECT_EQ(assets->spawn.Min, 2);
  EXPECT_EQ(assets->spawn.Max, 4);
  // Held boats are ordinary boats of their groups: their seats count.
  EXPECT_EQ(assets->spawn.MaxNPC, 4 + 6 + 8);
}

// The inner container differs from the root in all three settings, so whichever container is
// applied last can be told from the result. The root has to win although its child is loaded
// within it, and its range must reach both the group manager and the spawn asset.
TEST_F(Loader, TheRootsSettingsAreInForceAfterLoading) {
  const json level =
      Container("Level", At(0, 0, 0),
                {Container("Inner", At(0, 0, 0), {BoatNode("Boat_4_Seat_1", At(0, 0, 0))},
                           "Template_2", 1, 3)},
                "Template_1", 2, 4);
  ASSERT_EQ(Load(level), Strings{});
  EXPECT_EQ(Groups().TemplateSOName(), "Template_1");
  EXPECT_EQ(Groups().Min(), 2);
  EXPECT_EQ(Groups().Max(), 4);
  EXPECT_EQ(assets->spawn.Min, 2);
  EXPECT_EQ(assets->spawn.Max, 4);
}

TEST_F(Loader, ARootThatIsABoatLeavesTheSettingsAsTheyWere) {
  // Read before loading, so the test compares with whatever the scene starts with and does not
  // depend on particular defaults.
  const int min = Groups().Min(), max = Groups().Max();
  ASSERT_EQ(Load(BoatNode("Boat_4_Seat_1", At(0, 0, 0))), Strings{});
  EXPECT_EQ(Groups().TemplateSO(), nullptr);
  EXPECT_EQ(Groups().Min(), min);
  EXPECT_EQ(Groups().Max(), max);
  ExpectNear(Boat("Boat_4_Seat_1")->GetTransform().Position(), Vec3(-0.8f, 2.f, 0.f));
}

// Position and heading of a boat come from the file as world values, but its scale is inherited.
// Under "Scaled" the boat still faces +z despite the quarter turn and has scale 2. Under "Half"
// the scales multiply to 2 * 0.5 = 1. The container itself is at x -0.8 + 3 - 0.8 = 1.4.
TEST_F(Loader, BoatsUnderScaledTurnedContainersSitAtTheirWorldPlacement) {
  const json turned = level::Turn(0.f, 0.7071068f, 0.f, 0.7071068f);  // a quarter turn
  const json level = Container(
      "Level", At(0, 0, 0),
      {BoatNode("Boat_4_Seat_Plain", At(-4, 0, 0)),
       Container("Scaled", At(3, 0, 1),
                 {BoatNode("Boat_4_Seat_S", At(1, 0, 3)),
                  Container("Half", At(1, 0, 0), {BoatNode("Boat_4_Seat_H", At(-1, 0, -2))},
                            "Template_1", 1, 4, At(0.5f, 0.5f, 0.5f))},
                 "Template_1", 1, 4, At(2, 2, 2), turned)});
  ASSERT_EQ(Load(level), Strings{});
  ExpectNear(Find("Scaled")->GetTransform().Position(), Vec3(1.4f, 4.f, 1.f));
  BoatConfiguration* scaled = Boat("Boat_4_Seat_S");
  ExpectNear(scaled->GetTransform().Position(), Vec3(0.2f, 2.f, 3.f));
  ExpectNear(scaled->GetTransform().Forward(), Vec3(0.f, 0.f, 1.f));  // its own world heading
  ExpectNear(scaled->GetTransform().LossyScale(), Vec3(2.f));
  ExpectNear(Boat("Boat_4_Seat_H")->GetTransform().Position(), Vec3(-1.8f, 2.f, -2.f));
  ExpectNear(Boat("Boat_4_Seat_H")->GetTransform().LossyScale(), Vec3(1.f));

  BoatConfiguration* plain = Boat("Boat_4_Seat_Plain");
  // The distance between the first and last seat shows that the scale reaches the boat's children,
  // not just its own transform.
  auto span = [](BoatConfiguration* b) {
    return glm::distance(b->Seats.front()->Position(), b->Seats.back()->Position());
  };
  EXPECT_NEAR(span(scaled), 2.f * span(plain), 1e-4f) << "everything under it is scaled";
}

// Boats are placed by world position, however far away the containers above
// them are: the placement is exact to the float the file gives.
TEST_F(Loader, BoatsUnderFarAwayContainersKeepTheirWorldPositionExactly) {
  // Neighbouring floats near 1e8 are 8 apart, so a boat position worked out by way of such a
  // container would lose its fraction altogether.
  const float distances[] = {1e5f, 1e6f, 1e7f, 1e8f};
  json children = json::array();
  for (size_t i = 0; i < std::size(distances); ++i) {
    const float far = distances[i];
    children.push_back(Container("Far_" + std::to_string(i), At(far, -far, far),
                                 {BoatNode("Boat_4_Seat_" + std::to_string(i),
                                           At(1.3f + static_cast<float>(i), 0.7f, 3.1f))}));
  }
  ASSERT_EQ(Load(Container("Root", At(0, 0, 0), children)), Strings{});
  for (size_t i = 0; i < std::size(distances); ++i) {
    SCOPED_TRACE(distances[i]);
    // Compared with exact equality, so the sum is written in the order that gives the same
    // rounding: first the value stored in the file, then the offset.
    const Vec3 expected(1.3f + static_cast<float>(i) - 0.8f, 0.7f + 2.f, 3.1f);
    EXPECT_EQ(Boat("Boat_4_Seat_" + std::to_string(i))->GetTransform().Position(), expected);
  }
}

// Groups are ordered by their first boat. "Boat_4_Seat_A" opens Group_1 and the first
// "Boat_6_Seat_D" opens Group_2, so the lookup meets Group_1 first and finds the boat at x 2,
// which stands at 1.2. The other one would be at -2.8.
TEST_F(Loader, ADuplicateNameFindsTheBoatOfTheEarliestGroup) {
  const json level =
      Container("Level", At(0, 0, 0),
                {BoatNode("Boat_4_Seat_A", At(-4, 0, 0), "Group_1"),
                 BoatNode("Boat_6_Seat_D", At(-2, 0, 0), "Group_2"),  // registered first ...
                 BoatNode("Boat_6_Seat_D", At(2, 0, 0), "Group_1"),  // ... but its group is younger
                 Holder("Rail_1", At(4, 0, -2), {"Boat_6_Seat_D"})});
  ASSERT_EQ(Load(level), Strings{});
  const std::vector<BoatBehaviour*>& held = All<RailController>().at(0)->_listOfBoat;
  ASSERT_EQ(held.size(), 1u);
  ExpectNear(held[0]->GetTransform().Position(), Vec3(1.2f, 2.f, 0.f));
}

// Nodes are built in file order, so the rail looks for "Boat_4_Seat_Late" before that boat exists.
// The fault does not undo anything: the rail stays and holds the one boat it could find.
TEST_F(Loader, ABoatNamedBeforeItIsBuiltIsAFaultAndWhatCameFirstStays) {
  const json level =
      Container("Level", At(0, 0, 0),
                {BoatNode("Boat_4_Seat_Early", At(-2, 0, 0)),
                 Holder("Rail_1", At(4, 0, -2), {"Boat_4_Seat_Early", "Boat_4_Seat_Late"}),
                 BoatNode("Boat_4_Seat_Late", At(2, 0, 0))});
  const Strings errors = Load(level);
  ASSERT_EQ(errors.size(), 1u);
  // Searching backwards from position 0 can match only at the start, so this checks that the fault
  // begins with the file name.
  EXPECT_EQ(errors[0].rfind(kFile, 0), 0u) << errors[0];
  EXPECT_NE(errors[0].find("\"Boat_4_Seat_Late\""), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("Rail_1"), std::string::npos) << errors[0];
  ASSERT_EQ(All<RailController>().size(), 1u);
  EXPECT_EQ(All<RailController>()[0]->_listOfBoat.size(), 1u);
  EXPECT_NE(Boat("Boat_4_Seat_Early"), nullptr);
}

// Sessions one after another build the same level text: each build places it as the
// first did (nothing of one build stays in the next), and a text changed under the
// same name (an editor's save) is built as it now reads, its faults included.
TEST_F(Loader, ALevelBuiltAgainIsBuiltAsItReadsNow) {
  const json first =
      Container("Root", At(0, 0, 0),
                {Container("Inner", At(0, 0, 0), {BoatNode("Boat_4_Seat_1", At(1, 0, 3))},
                           "Template_1", 1, 4, At(0, 0, 0))});
  const json changed = Container("Root", At(0, 0, 0), {BoatNode("Boat_6_Seat_2", At(2, 0, 1))});
  // A zero scale is reported as a fault, but the level is still built, and the boat inside gets
  // its proper world position.
  const Strings flat = {std::string(kFile) +
                        ": container \"Inner\" has a zero \"Scale\" (missing?), so "
                        "everything in it would be invisible"};
  ASSERT_EQ(Load(first), flat);
  // The same text comes back after a different one under the same file name. A result kept by name
  // alone would give the old boat in the second round or the changed one in the third.
  for (const auto& [text, boat, at, errors] :
       {std::tuple{first, "Boat_4_Seat_1", Vec3(0.2f, 2.f, 3.f), flat},
        std::tuple{changed, "Boat_6_Seat_2", Vec3(1.2f, 2.f, 1.f), Strings{}},
        std::tuple{first, "Boat_4_Seat_1", Vec3(0.2f, 2.f, 3.f), flat}}) {
    // Each round has its own world and scene but shares the fixture's assets, so anything a build
    // left behind in them would reach the next round.
    engine::World other(3);
    LevelScene again = BuildLevelScene(other, *assets);
    EXPECT_EQ(StartLevel(again, LevelText{kFile, text.dump()}), errors) << boat;
    BoatConfiguration* built = again.groups->GetBoatConfigByName(boat);
    ASSERT_NE(built, nullptr) << boat;
    ExpectNear(built->GetTransform().Position(), at);
    // The boat of the other text must be absent. The comparison goes through std::string because
    // the name is a plain character pointer.
    EXPECT_EQ(again.groups->GetBoatConfigByName(
                  boat == std::string("Boat_4_Seat_1") ? "Boat_6_Seat_2" : "Boat_4_Seat_1"),
              nullptr);
  }
  engine::World broken(3);
  LevelScene scene = BuildLevelScene(broken, *assets);
  // This is valid JSON with a number where the name should be text, so the fault comes from
  // reading the node and not from the parser. It must still start with the file name.
  const Strings refused = StartLevel(scene, LevelText{kFile, "{\"Name\": 3}"});
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_EQ(refused[0].rfind(kFile, 0), 0u) << refused[0];
}

}  // namespace

namespace {

// Every effect of a boat carries its particle scaler: as authored the particles
// keep their size and speed, and an effect scaled in the scene scales them.
class Effects : public level::LevelFixture {};

// The size of a particle follows the scale of the effect's object, and its speed grows in the same
// proportion. With the scale set to the authored size both stay as authored; with twice that scale
// both double.
TEST_F(Effects, BoatEffectsKeepTheirLookThroughTheirScalers) {
  ASSERT_EQ(Load(level::Container("Root", level::At(0, 0, 0),
                                  {level::BoatNode("Boat_4_Seat_1", level::At(0, 0, 0))})),
            level::Strings{});
  world.Frame(1.0 / 60.0);
  auto* behaviour = Boat("Boat_4_Seat_1")->Owner().GetComponent<BoatBehaviour>();
  engine::GameObject* impact = behaviour->_impactParticle;
  auto* scaler = impact->GetComponent<ParticleScaler>();
  ASSERT_NE(scaler, nullptr);
  auto* system = impact->GetComponent<engine::ParticleSystem>();
  // Taken once, ahead of the loop, because the scaler changes the start values. Both rounds are
  // measured against these, so a scaler that multiplied its own earlier result would be noticed.
  const float size = system->startSize, speed = system->startSpeed;
  for (float scale : {1.f, 2.f}) {
    SCOPED_TRACE(scale);
    impact->GetTransform().SetLocalScale(level::Vec3(size * scale));
    behaviour->SetAnimation();  // plays the impact
    world.Frame(1.0 / 60.0);
    // The buffer must have its full size beforehand, as the particles are copied into it. The
    // check that follows makes sure there is a first particle to look at.
    std::vector<engine::Particle> live(static_cast<size_t>(system->ParticleCount()));
    ASSERT_GT(system->GetParticles(live), 0);
    EXPECT_NEAR(live.front().size, size * scale, 1e-5f);
    EXPECT_NEAR(system->startSpeed, speed * scale, 1e-4f);
  }
  for (engine::GameObject* effect :
       {behaviour->_movingParticle, behaviour->_rippleParticle, behaviour->_throwMoneyParticle})
    EXPECT_NE(effect->GetComponent<ParticleScaler>(), nullptr) << effect->Name();
}

}  // namespace

#include "Audio/AudioManager.h"
#include "Level/LevelAssets.h"
#include "Level/LevelScene.h"
#include "engine/world.h"

namespace {

// A tool that checks a level beside a running game (the editor's live faults, a
// campaign's boards) builds a second world in the same process. Its sound player
// finds the first one serving and removes itself; building it must not touch it
// after that, and the first keeps serving.
TEST(LevelSceneBuild, ASecondWorldBesideALiveOneBuildsItsLevelScene) {
  // The assets are declared before both worlds and so outlive them, as the boats listen on
  // channels the assets own.
  engine::LogCapture quiet;
  auto assets = LevelAssets::Load(DOCKSIDE_CONTENT_DIR);
  engine::World first(1);
  BuildLevelScene(first, *assets);
  AudioManager* serving = AudioManager::Instance();
  ASSERT_NE(serving, nullptr);
  // Makes sure the sound player belongs to this world before the second one is built, so that the
  // last check compares with the right one.
  EXPECT_EQ(&serving->GetWorld(), &first);
  {
    engine::World second(2);
    LevelScene scene = BuildLevelScene(second, *assets);
    EXPECT_TRUE(StartLevel(scene, assets->levelMap.LevelMapDataList.front()).empty());
    // Runs a frame as well, so that a fault which shows only when the second world is updated is
    // caught here.
    second.Frame(1.0 / 60);
  }
  // The second world has been destroyed by now, so this also covers its teardown: neither building
  // nor destroying it may replace or clear the serving player.
  EXPECT_EQ(AudioManager::Instance(), serving);
}

}  // namespace
