// A level that cannot be built gives one clear message naming the file and the
// fault, and nothing crashes.

#include <functional>

#include "../../engine/store/scratch_dir.h"
#include "level_fixture.h"

namespace {

using level::At;
using level::BoatNode;
using level::Container;
using level::Holder;
using level::json;
using level::Strings;

// One broken level. The description doubles as the test's name once everything but letters and
// digits is dropped, so two entries must differ in more than spaces or punctuation.
struct Fault {
  const char* what;
  std::string text;
  const char* names;  // a part of the message that names the fault
};

// GoogleTest finds this by the argument's type and prints the description alone; some of the texts
// are 100000 characters and longer.
void PrintTo(const Fault& fault, std::ostream* os) {
  *os << fault.what;
}

// The smallest level the cases need: a root with one child, which they then reach as Children[0].
json WithBoat(json boat) {
  return Container("Level", At(0, 0, 0), {std::move(boat)});
}

std::vector<Fault> Faults() {
  json wrongChildren = WithBoat(BoatNode("Boat_4_Seat_1", At(0, 0, 0)));
  wrongChildren["Children"] = json::object();
  json wrongVector = WithBoat(BoatNode("Boat_4_Seat_1", At(0, 0, 0)));
  wrongVector["Children"][0]["Position"] = "(1, 0, 3)";
  json wrongKind = WithBoat(BoatNode("Boat_4_Seat_1", At(0, 0, 0)));
  wrongKind["Children"][0]["TypeOfBoat"] = "1";
  json noGroup = WithBoat(BoatNode("Boat_4_Seat_1", At(0, 0, 0)));
  noGroup["Children"][0].erase("Group");
  json wrongEntry = Container("Level", At(0, 0, 0), {Holder("Rail_1", At(0, 0, 0), {})});
  wrongEntry["Children"][0]["BoatName"] = json::array({4});
  json tooFar = WithBoat(BoatNode("Boat_4_Seat_1", At(0, 0, 0)));
  tooFar["Children"][0]["Position"]["x"] = 1e39;  // beyond single precision
  json noScale = WithBoat(Container("Flat", At(0, 0, 0), {BoatNode("Boat_4_Seat_1", At(0, 0, 0))}));
  noScale["Children"][0].erase("Scale");
  // Property values are strings; a nested one is refused without being walked.
  std::string deepValue(200, '[');
  deepValue += std::string(200, ']');
  const std::string deepProperty =
      R"({"Name": "Level", "Scale": {"x": 1, "y": 1, "z": 1}, "TemplateName": "Template_1",
          "Min": 1, "Max": 4, "Components": [{"Type": "Box", "Properties": {"size": )" +
      deepValue + "}}]}";
  json noMin = WithBoat(BoatNode("Boat_4_Seat_1", At(0, 0, 0)));
  noMin.erase("Min");
  json noMax = WithBoat(BoatNode("Boat_4_Seat_1", At(0, 0, 0)));
  noMax.erase("Max");
  auto bounds = [](int min, int max) {
    json level = WithBoat(BoatNode("Boat_4_Seat_1", At(0, 0, 0)));
    level["Min"] = min;
    level["Max"] = max;
    return level.dump();
  };
  json wideMax = WithBoat(BoatNode("Boat_4_Seat_1", At(0, 0, 0)));
  wideMax["Max"] = 2147483648u;  // INT_MIN once wrapped: the fill would draw for ever
  json wideKind = WithBoat(BoatNode("Boat_4_Seat_1", At(0, 0, 0)));
  wideKind["Children"][0]["TypeOfBoat"] = 4294967297u;  // 1 once wrapped
  json narrowMin = WithBoat(BoatNode("Boat_4_Seat_1", At(0, 0, 0)));
  narrowMin["Min"] = -2147483649LL;
  json misspelt = WithBoat(BoatNode("Boat_4_seat_1", At(0, 0, 0)));
  json misspeltHolder = WithBoat(Holder("Basment_1", At(0, 0, 0), {"Boat_4_Seat_1"}));
  std::string deep = BoatNode("Boat_4_Seat_1", At(0, 0, 0)).dump();
  for (int depth = 0; depth < 5000; ++depth)  // deep enough to exhaust a naive reader's stack
    deep = R"({"Name": "Box", "Scale": {"x": 1, "y": 1, "z": 1}, "Children": [)" + deep + "]}";
  return {
      {"text that is not JSON", R"({"Name": "Level", "Children": [)", "not JSON"},
      {"JSON that is not an object", "[1, 2]", "JSON object"},
      {"children that are not a list", wrongChildren.dump(), "\"Children\""},
      {"a position written as text", wrongVector.dump(), "\"Position\""},
      {"a kind written as text", wrongKind.dump(), "\"TypeOfBoat\""},
      {"a kind that is neither 0 nor 1",
       WithBoat(BoatNode("Boat_4_Seat_1", At(0, 0, 0), "Group_1", 2)).dump(), "\"TypeOfBoat\""},
      {"a boat without a group", noGroup.dump(), "\"Group\""},
      {"a group that is not in the content",
       WithBoat(BoatNode("Boat_4_Seat_1", At(0, 0, 0), "Group_42")).dump(), "\"Group_42\""},
      {"a group spelt in other letter case",
       WithBoat(BoatNode("Boat_4_Seat_1", At(0, 0, 0), "group_1")).dump(), "\"group_1\""},
      {"a boat list entry that is not a name", wrongEntry.dump(), "\"BoatName\""},
      {"a boat list naming no boat",
       Container("Level", At(0, 0, 0), {Holder("Basement_1", At(0, 0, 0), {"Boat_4_Seat_9"})})
           .dump(),
       "\"Boat_4_Seat_9\""},
      {"a number out of range", tooFar.dump(), "\"x\" is out of range"},
      {"a container without a scale", noScale.dump(), "\"Scale\""},
      {"nodes nested beyond reason", deep, "nested"},
      {"a component property that is not a string", deepProperty,
       "component property \"size\" must be a string"},
      {"a Max beyond 32 bits", wideMax.dump(), "\"Max\" 2147483648 is out of range"},
      {"a Min beyond 32 bits", narrowMin.dump(), "\"Min\" -2147483649 is out of range"},
      {"a kind beyond 32 bits", wideKind.dump(), "\"TypeOfBoat\" 4294967297 is out of range"},
      {"no Min", noMin.dump(), "the root has no \"Min\""},
      {"no Max", noMax.dump(), "the root has no \"Max\""},
      {"a Min below 0", bounds(-1, 4), "\"Min\" -1 is below 0"},
      {"runs of 0 only", bounds(0, 1), "draw runs of 0 only"},
      {"runs of 0 only from an empty range", bounds(0, 0), "draw runs of 0 only"},
      {"a boat name in other letter case", misspelt.dump(),
       "a boat's name holds \"4_Seat\", \"6_Seat\" or \"8_Seat\""},
      {"a basement name misspelt", misspeltHolder.dump(), "a basement's name holds \"Basement\""},
      {"an unknown passenger template",
       Container("Level", At(0, 0, 0), {BoatNode("Boat_4_Seat_1", At(0, 0, 0))}, "Template_9")
           .dump(),
       "\"Template_9\""},
  };
}

// Joins the level fixture, which loads a text and collects the errors, with one Fault per test.
class ContentErrors : public level::LevelFixture, public ::testing::WithParamInterface<Fault> {};

TEST_P(ContentErrors, GiveOneMessageNamingTheFileAndTheFault) {
  const Strings errors = LoadText(GetParam().text);
  ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
  // Searching backwards from position 0 can match only at the very start, so this asks whether the
  // message begins with the file's name.
  EXPECT_EQ(errors[0].rfind(kFile, 0), 0u) << errors[0];
  EXPECT_NE(errors[0].find(GetParam().names), std::string::npos) << errors[0];
  EXPECT_TRUE(logs.Contains(engine::LogLevel::Error, errors[0])) << "the fault is logged too";
  world.Frame(1.0 / 60.0);  // what was built before the fault stays playable
}

INSTANTIATE_TEST_SUITE_P(Level, ContentErrors, ::testing::ValuesIn(Faults()),
                         [](const ::testing::TestParamInfo<Fault>& info) {
                           // A test name may hold only letters, digits and underscores and has to
                           // be unique, so "runs of 0 only" becomes "runsof0only". The cast
                           // matters because isalnum is undefined for negative characters.
                           std::string name;
                           for (const char* c = info.param.what; *c; ++c)
                             if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                           return name;
                         });

TEST(LevelFiles, EveryShippedLevelIsSound) {
  engine::LogCapture quiet;
  std::unique_ptr<LevelAssets> assets = LevelAssets::Load(DOCKSIDE_CONTENT_DIR);
  // Without this an empty level list would let the loop below pass without checking anything.
  ASSERT_FALSE(assets->levelMap.LevelMapDataList.empty());
  for (const LevelText& level : assets->levelMap.LevelMapDataList) {
    // The content is loaded once, but each level gets a new world and scene, so nothing left by
    // one level can hide or cause a fault in the next.
    engine::World world(5);
    LevelScene scene = BuildLevelScene(world, *assets);
    EXPECT_EQ(StartLevel(scene, level), Strings{}) << level.name;
  }
}

}  // namespace

namespace {

using SceneChanges = std::vector<std::pair<const char*, json>>;

// The scene content read from a copy of the shipped content with those values changed.
std::string SceneFault(const SceneChanges& changes) {
  // Works on a full copy, so the shipped content is never written to. Returns the message of the
  // ContentError, or an empty string when the changed content is accepted.
  test::ScratchDir dir;
  std::filesystem::copy(DOCKSIDE_CONTENT_DIR, dir.Path(), std::filesystem::copy_options::recursive);
  json scene = json::parse(test::ReadBytes(dir / "scene.json"));
  // Looking the place up with at() throws when a key is missing instead of adding it. That happens
  // outside the try below, so a key renamed in the scene file fails the test loudly.
  for (const auto& [where, value] : changes) scene.at(json::json_pointer(where)) = value;
  test::WriteBytes(dir / "scene.json", scene.dump());
  engine::LogCapture quiet;
  try {
    std::unique_ptr<LevelAssets> assets = LevelAssets::Load(dir.Path());
    engine::World world(1);
    LevelScene built = BuildLevelScene(world, *assets);
  } catch (const ContentError& e) {
    return e.what();
  }
  return "";
}

// The list keeps bare character pointers. The string made here lives until the end of the full
// expression, that is, until the call has returned, so the pointer stays valid throughout.
std::string SceneFault(const json::json_pointer& where, const json& value) {
  return SceneFault({{where.to_string().c_str(), value}});
}

// The templates' values are read once when the content loads; a fault among them is
// named then, and of several the one met first in building the templates in turn (the
// boats small to large, the basement, the rail, the passenger; each in its own order).
TEST(SceneContent, ATemplateFaultIsNamedWhenTheContentLoadsFirstInBuildOrder) {
  // Where a case changes several values, all of them are bad and the text names the one that is
  // read first. With a bad passenger radius and a bad basement time the basement is named, because
  // it is built before the passenger.
  const std::pair<SceneChanges, const char*> cases[] = {
      {{{"/passenger/bubble/seconds", "long"}}, "passenger.bubble.seconds: must be a number"},
      {{{"/boats/common/particles/money/burst", 2.5}},
       "boats.common.particles.money.burst: must be a whole number"},
      {{{"/rail/parts/0/shape", "Cone"}},
       "rail.parts[0].shape: must be one of Box, Cylinder, Capsule, Sphere, Plane"},
      {{{"/boats/large/seats/0", json::array()}},
       "boats.large.seats[0]: must be a list of three numbers"},
      {{{"/passenger/waiting_emojis/0", "Nowhere"}},
       "passenger.waiting_emojis[0]: names sprite \"Nowhere\", which is not in \"sprites\""},
      // The small boat reads the shared speed before the large one's marker.
      {{{"/boats/large/marker", 1}, {"/boats/common/speed", "fast"}},
       "boats.common.speed: must be a number"},
      // Within one boat: its parts before its seats, the shared particles after both.
      {{{"/boats/common/particles/reveal/effect", 3},
        {"/boats/small/seats/1", "x"},
        {"/boats/small/parts/0/size", "big"}},
       "boats.small.parts[0].size: must be a list of three numbers"},
      {{{"/passenger/collider_radius", "wide"}, {"/basement/release_seconds", "x"}},
       "basement.release_seconds: must be a number"},
      {{{"/rail/snap_volume/size", 0}, {"/rail/snap_volume/center", 0}},
       "rail.snap_volume.center: must be a list of three numbers"},
  };
  for (const auto& [changes, expected] : cases) {
    const std::string fault = SceneFault(changes);
    // Looks for the words anywhere in the message, so whatever stands before the file's name does
    // not matter.
    EXPECT_NE(fault.find(std::string("scene.json: ") + expected), std::string::npos)
        << changes.front().first << ": " << fault;
  }
}

// Values a scene can hold that no level plays with: no dock (a campaign would end
// neither won nor lost), a camera that shows nothing, colours in play that are one, group
// bounds the wrong way round, a belt with no room between its boats, a boat that never
// moves. Each is refused by its key path.
TEST(SceneContent, ValuesNoLevelPlaysWithAreRefusedByTheirKeyPath) {
  std::vector<std::string> pointers;  // every colour of the table at value 3
  for (int i = 0; i < 10; ++i) pointers.push_back("/colors/" + std::to_string(i) + "/value");
  SceneChanges sameValues;
  for (const std::string& p : pointers) sameValues.push_back({p.c_str(), 3});
  const std::pair<SceneChanges, const char*> cases[] = {
      {{{"/docks", json::array()}}, "docks: must list at least one dock"},
      {{{"/camera/fov", 0}}, "camera.fov: must be an angle in degrees above 0 and below 180"},
      {{{"/camera/fov", -50}}, "camera.fov: must be an angle in degrees above 0 and below 180"},
      {{{"/camera/fov", 1e30}}, "camera.fov: must be an angle in degrees above 0 and below 180"},
      {{{"/camera/viewport", json::array({0, 0})}},
       "camera.viewport: must be a width and a height above 0"},
      {sameValues, "colors_in_play[1]: names colour \"Red\" of value 3, the value of \"Pink\" too"},
      {{{"/group_manager/min", 5}, {"/group_manager/max", 2}},
       "group_manager.min: is above \"max\" (2)"},
      {{{"/rail/spacing", 0}}, "rail.spacing: must be above 0"},
      {{{"/boats/common/speed", 0}}, "boats.common.speed: must be above 0"},
      {{{"/boats/common/speed", -3}}, "boats.common.speed: must be above 0"},
  };
  for (const auto& [changes, expected] : cases) {
    const std::string fault = SceneFault(changes);
    EXPECT_NE(fault.find(std::string("scene.json: ") + expected), std::string::npos)
        << changes.front().first << ": " << fault;
  }
}

// A fault names the file and the way to the value, however the value was reached: by
// keys, by list places, through lists of lists, at the top, or under a key whose name
// holds a line break.
TEST(SceneContent, AFaultNamesTheKeyPathOfItsValue) {
  // In a raw string the "\n" of the key stays a backslash and an "n"; the JSON reader turns it
  // into a real line break. The expected message shows it escaped again, so the fault stays on one
  // line.
  const std::string text = R"({"boats": {"small": {"seats": [[0, 1, 2], [0, "x", 2]]}},
      "docks": [{"berth": [1, 2]}, {"berth": true}], "line\nbreak": {"n": "one"},
      "list": [[[5]]], "flat": 3})";
  const ContentNode top = ParseContentText(text, "scene.json");
  // Runs one read and gives back its message. A read that goes through returns "no fault", which
  // matches none of the expected texts.
  auto fault = [](const std::function<void()>& read) {
    try {
      read();
    } catch (const ContentError& e) {
      return std::string(e.what());
    }
    return std::string("no fault");
  };
  // The reads are wrapped in lambdas so that they run inside the try above and not while this
  // table is built. The paths count from 0: docks[1].berth is the second dock's, which holds true
  // where a list is needed.
  const std::pair<std::function<void()>, const char*> cases[] = {
      {[&] { top["boats"]["small"]["seats"].At(1).Vec3(); },
       "scene.json: boats.small.seats[1][1]: must be a number"},
      {[&] { top["docks"].At(1)["berth"].Items(); }, "scene.json: docks[1].berth: must be a list"},
      {[&] { top["docks"].At(0)["bay"]; }, "scene.json: docks[0].bay: is missing"},
      {[&] { top["docks"].At(2); }, "scene.json: docks: has no item 2"},
      {[&] { top["line\nbreak"]["n"].Int(); },
       "scene.json: line\\nbreak.n: must be a whole number"},
      {[&] { top["list"].At(0).At(0).At(0).String(); },
       "scene.json: list[0][0][0]: must be a string"},
      {[&] { top["flat"]["deeper"]; }, "scene.json: flat: must be an object"},
      {[&] { top["nowhere"]; }, "scene.json: nowhere: is missing"},
      {[&] { top.Float(); }, "scene.json: (top): must be a number"},
      {[&] { top.Items(); }, "scene.json: (top): must be a list"},
  };
  // These messages are compared whole, unlike the scene faults above, because the file name is the
  // one handed to the parser.
  for (const auto& [read, expected] : cases) EXPECT_EQ(fault(read), expected);
}

// 1e39 is an ordinary double but exceeds the largest float, about 3.4e38, so it has to be refused
// when it is narrowed and not become infinity.
TEST(SceneContent, NumbersBeyondTheirTypeAreRefusedNamingTheValue) {
  const std::pair<const char*, const char*> places[] = {
      {"/walkway/points/3/0", "walkway.points[3][0]"},
      {"/docks/0/berth/2", "docks[0].berth[2]"},
      {"/boats/small/seats/1/1", "boats.small.seats[1][1]"},
  };
  // The pointer says where to change the value and the path how the message writes the same place:
  // "/walkway/points/3/0" is reported as walkway.points[3][0].
  for (const auto& [pointer, path] : places) {
    const std::string fault = SceneFault(json::json_pointer(pointer), 1e39);
    EXPECT_NE(fault.find(std::string(path) + ": is out of range"), std::string::npos)
        << pointer << ": " << fault;
  }
  // One more than 2 to the power of 32. Cut down to 32 bits it would read as 1, a believable
  // maximum, so the range has to be checked before the number is narrowed.
  const std::string wide = SceneFault(json::json_pointer("/group_manager/max"), 4294967297u);
  EXPECT_NE(wide.find("group_manager.max: is out of range"), std::string::npos) << wide;
}

}  // namespace
