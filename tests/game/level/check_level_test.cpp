// check-level on level files that build without complaint but cannot play as
// designed: each is a fault (or a warning) on a line of its own that names the
// file, and no name in a file can forge a line.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "../../engine/store/scratch_dir.h"
#include "app/commands.h"
#include "engine/log.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Runs the check-level command in process, through app::Main, on level files in a scratch folder,
// and compares its exit status and output lines. Status 0 means the file passes, with or without
// warnings, 1 that it has a fault, and 2 that an option is unknown. The tests that write a level
// take Base, a shipped level that passes, and change a few keys, so whatever is reported comes
// from the change. Write puts the level on disk and returns its path, Check runs the command on
// it, and the path is expected again at the start of the lines.
struct CheckOutcome {
  int status;
  std::vector<std::string> lines;
  std::string err;
};

class CheckLevel : public ::testing::Test {
 protected:
  // Places the files after the command name and points the data folder into the scratch folder, so
  // a run does not touch a real one. Output is split at newlines, so a raw newline in a message
  // would show up as an extra line.
  CheckOutcome Check(std::vector<std::string> files) {
    std::vector<std::string> args{"--data-dir", (dir / "data").string(), "check-level"};
    args.insert(args.end(), files.begin(), files.end());
    std::ostringstream out, err;
    // The braces matter: members of a braced list are evaluated from left to right, so err is read
    // after Main has written to it.
    CheckOutcome o{app::Main(args, out, err), {}, err.str()};
    std::istringstream text(out.str());
    for (std::string line; std::getline(text, line);) o.lines.push_back(line);
    return o;
  }
  std::string Write(const std::string& name, const json& level) {
    test::WriteBytes(dir / name, level.dump());
    return (dir / name).string();
  }
  // Three boats on the board, as shipped: sound as it stands.
  json Base() {
    std::ifstream in(fs::path(DOCKSIDE_CONTENT_DIR) / "levels" / "level_002.json");
    return json::parse(in);
  }
  // Copies the first boat of the shipped level, so every key a boat needs is there, and replaces
  // its name and place. That boat, "Boat_4_Seat_1", stands at x -2.2, z 1, and the default z puts
  // a new boat in its row.
  json Boat(const std::string& name, double x, double z = 1) {
    json boat = Base()["Children"][0];
    boat["Name"] = name;
    boat["Position"] = {{"x", x}, {"y", 0}, {"z", z}};
    return boat;
  }
  // A holder lists boats by name; the boats themselves are added to the root's children
  // separately. The caller's name for it decides its kind: "Rail" in the name makes it a rail.
  static json Holder(const std::string& name, const std::vector<std::string>& boats) {
    return {{"Name", name},
            {"Position", {{"x", 4.2}, {"y", 0}, {"z", 5.5}}},
            {"Rotation", {{"x", 0}, {"y", 0}, {"z", 0}, {"w", 1}}},
            {"BoatName", boats}};
  }

  engine::LogCapture quiet;
  test::ScratchDir dir;
};

// Every line has to start with the file's path, but just one has to hold the expected text, since
// a single change may bring on further faults.
TEST_F(CheckLevel, RefusesWhatTheLoaderWouldBuildButCannotPlay) {
  struct Case {
    const char* what;
    json level;
    const char* says;
  };
  json noBoats = Base();
  noBoats["Children"] = json::array();
  // The new boat gets the exact place of "Boat_4_Seat_1", x -2.2 and z 1, under a name of its own,
  // so the spot is what clashes.
  json oneSpot = Base();
  oneSpot["Children"].push_back(Boat("Boat_4_Seat_2", -2.2));
  // The other way round: the name is taken, but z 4 keeps the boat away from its namesake.
  json sameName = Base();
  sameName["Children"].push_back(Boat("Boat_4_Seat_1", 0, 4));
  // The boat stands where Holder puts its basements and rails, at x 4.2, z 5.5, so that being
  // listed twice is what is wrong with it.
  json twoHolders = Base();
  twoHolders["Children"].push_back(Boat("Boat_4_Seat_H", 4.2, 5.5));
  twoHolders["Children"].push_back(Holder("Basement_1", {"Boat_4_Seat_H"}));
  twoHolders["Children"].push_back(Holder("Rail_1", {"Boat_4_Seat_H"}));
  json twiceInOne = Base();
  twiceInOne["Children"].push_back(Boat("Boat_4_Seat_H", 4.2, 5.5));
  twiceInOne["Children"].push_back(Holder("Basement_1", {"Boat_4_Seat_H", "Boat_4_Seat_H"}));
  // "Max" is not itself drawn: from 0 up to but not including 1 leaves 0 as the one possible
  // length, so no passenger would be placed.
  json noPassengers = Base();
  noPassengers["Min"] = 0;
  noPassengers["Max"] = 1;
  // The small "s" is the whole mistake: names are matched by case, so "4_seat" is not "4_Seat".
  json misspelt = Base();
  misspelt["Children"][0]["Name"] = "Boat_4_seat_1";
  json railNamedBox = Base();  // a container named like a rail is built as an empty one
  railNamedBox["Children"].push_back({{"Name", "Rail_Boats"},
                                      {"Position", {{"x", 0}, {"y", 0}, {"z", 0}}},
                                      {"Rotation", {{"x", 0}, {"y", 0}, {"z", 0}, {"w", 1}}},
                                      {"Scale", {{"x", 1}, {"y", 1}, {"z", 1}}},
                                      {"Children", {Boat("Boat_4_Seat_R1", 4.6, -4.5)}}});
  const Case cases[] = {
      {"no boats", noBoats, "the level has no boats"},
      {"a container named as a rail", railNamedBox,
       "node \"Rail_Boats\" is built as a rail (its name holds \"Rail\"), so its 1 children "
       "are not built"},
      {"two boats at one spot", oneSpot,
       "boats \"Boat_4_Seat_1\" and \"Boat_4_Seat_2\" stand at one spot"},
      {"one name on two boats", sameName, "2 nodes are named \"Boat_4_Seat_1\""},
      {"a boat in two holders", twoHolders,
       "boat \"Boat_4_Seat_H\" is listed by basement \"Basement_1\" and by rail \"Rail_1\""},
      {"a boat twice in one holder", twiceInOne,
       "basement \"Basement_1\" lists boat \"Boat_4_Seat_H\" twice"},
      {"run bounds that place nobody", noPassengers, "draw runs of 0 only"},
      {"a boat's name misspelt", misspelt, "a boat's name holds \"4_Seat\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = Write("level.json", c.level);
    const CheckOutcome run = Check({file});
    EXPECT_EQ(run.status, 1);
    ASSERT_FALSE(run.lines.empty());
    bool found = false;
    for (const std::string& line : run.lines) {
      // rfind with start position 0 can match only at the beginning, which makes this a
      // starts-with test.
      EXPECT_EQ(line.rfind(file + ": ", 0), 0u) << line;
      found |= line.find(c.says) != std::string::npos;
    }
    EXPECT_TRUE(found) << ::testing::PrintToString(run.lines);
  }
}

// Boats on the board must stand apart: hulls that cross are a fault whatever the
// boats' centres, turns and scales, and each boat is named once, however many it
// overlaps. Boats held by a basement share its place by design.
TEST_F(CheckLevel, BoatsWhoseHullsCrossAreAFaultOncePerBoat) {
  struct Case {
    const char* what;
    std::vector<json> boats;
    const char* says;  // nullptr: the file is sound
  };
  // The quaternion is a turn of 90 degrees about y, as 0.707107 is both the sine and the cosine of
  // 45 degrees. Its centre at x -1.1 is the same distance from x -2.2 as from x 0.
  json across = Boat("Boat_8_Seat_2", -1.1);  // turned a quarter: it lies across two boats
  across["Rotation"] = {{"x", 0}, {"y", 0.707107}, {"z", 0}, {"w", 0.707107}};
  // Two boats of this kind just touch with centres 1.1 apart, as a case below shows, so at x -3.5,
  // 1.3 away from "Boat_4_Seat_1", an unscaled hull would stand clear. Doubled, its half width is
  // 1.1, and 1.1 + 0.55 = 1.65 reaches across. A check that left out the container's scale would
  // pass this file.
  json scaled = {{"Name", "Row"},
                 {"Position", {{"x", 0}, {"y", 0}, {"z", 0}}},
                 {"Rotation", {{"x", 0}, {"y", 0}, {"z", 0}, {"w", 1}}},
                 {"Scale", {{"x", 2}, {"y", 2}, {"z", 2}}},
                 {"Children", {Boat("Boat_4_Seat_2", -3.5)}}};
  // The sound cases mark the limit from the other side: contact without crossing is allowed, and
  // boats in one basement may share a spot. At 3e38 adding half a hull to a coordinate changes
  // nothing, in float or in double, so hull bounds collapse to a point and the shared spot has to
  // be found from the centres.
  const Case cases[] = {
      {"hulls that overlap off centre",
       {Boat("Boat_4_Seat_2", -1.8)},
       "boat \"Boat_4_Seat_2\" overlaps boat \"Boat_4_Seat_1\""},
      {"a turned boat across two others", {across}, "boat \"Boat_8_Seat_2\" overlaps boat"},
      {"a boat grown by its container's scale",
       {scaled},
       "boat \"Boat_4_Seat_2\" overlaps boat \"Boat_4_Seat_1\""},
      {"two at one spot so far out that a hull is thinner than the numbers' precision",
       {Boat("Boat_4_Seat_F1", 3e38, 3e38), Boat("Boat_4_Seat_F2", 3e38, 3e38)},
       "boats \"Boat_4_Seat_F1\" and \"Boat_4_Seat_F2\" stand at one spot"},
      {"side by side, hulls touching", {Boat("Boat_4_Seat_2", -3.3)}, nullptr},
      {"one behind another", {Boat("Boat_4_Seat_2", -2.2, 3.1)}, nullptr},
      {"in a basement at one spot",
       {Boat("Boat_4_Seat_H1", 4.2, 5.5), Boat("Boat_4_Seat_H2", 4.2, 5.5),
        Holder("Basement_1", {"Boat_4_Seat_H1", "Boat_4_Seat_H2"})},
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    json level = Base();
    for (const json& boat : c.boats) level["Children"].push_back(boat);
    const std::string file = Write("level.json", level);
    const CheckOutcome run = Check({file});
    if (!c.says) {
      EXPECT_EQ(run.status, 0) << ::testing::PrintToString(run.lines);
      EXPECT_EQ(run.lines, std::vector<std::string>{file + ": ok"});
      continue;
    }
    EXPECT_EQ(run.status, 1);
    // Exactly one line, also for the turned boat that crosses two others; its expected text
    // therefore leaves open which of the two is named.
    ASSERT_EQ(run.lines.size(), 1u) << ::testing::PrintToString(run.lines);
    EXPECT_NE(run.lines[0].find(c.says), std::string::npos) << run.lines[0];
  }
}

// A pile of boats at one spot is one line per boat, not one per pair (500 boats
// would be 124,750 lines).
TEST_F(CheckLevel, APileOfBoatsAtOneSpotIsOneLinePerBoat) {
  // The first boat of the pile has no earlier one to clash with, so 500 boats give 499 lines.
  // Place x 0, z 5 is clear of the shipped boats, or overlap lines would be mixed in.
  json level = Base();
  constexpr int kPile = 500;
  for (int i = 0; i < kPile; ++i)
    level["Children"].push_back(Boat("Boat_4_Seat_P" + std::to_string(i), 0, 5));
  const std::string file = Write("level.json", level);
  const CheckOutcome run = Check({file});
  EXPECT_EQ(run.status, 1);
  ASSERT_EQ(run.lines.size(), static_cast<size_t>(kPile - 1));
  EXPECT_NE(run.lines[0].find("boats \"Boat_4_Seat_P0\" and \"Boat_4_Seat_P1\" stand at one spot"),
            std::string::npos)
      << run.lines[0];
  for (const std::string& line : run.lines)
    EXPECT_NE(line.find("stand at one spot"), std::string::npos) << line;
}

// A rail boat may be tapped wherever its rail takes it: its way out is tested
// along the whole loop, not only where it stands once the level has begun. Here
// the belt runs past the end of the board's top edge.
TEST_F(CheckLevel, ARailBoatMustSeeTheBoardsEdgeAllAlongItsLoop) {
  json level = Base();
  json boat = Boat("Boat_4_Seat_R1", 0, -2);
  level["Children"].push_back(boat);
  json rail = Holder("Rail_1", {"Boat_4_Seat_R1"});
  // The boat's own written place stays at x 0, z -2 in both cases and only the rail moves, so a
  // check of that place alone could not tell the two files apart.
  for (const auto& [x, sound] : {std::pair{4.6, true}, std::pair{-3.0, false}}) {
    SCOPED_TRACE(x);
    rail["Position"] = {{"x", x}, {"y", 0}, {"z", -2}};
    json withRail = level;
    withRail["Children"].push_back(rail);
    const std::string file = Write("level.json", withRail);
    const CheckOutcome run = Check({file});
    if (sound) {
      EXPECT_EQ(run.status, 0) << ::testing::PrintToString(run.lines);
      continue;
    }
    EXPECT_EQ(run.status, 1);
    ASSERT_EQ(run.lines.size(), 1u) << ::testing::PrintToString(run.lines);
    // The text stops at the bracket, so the test does not pin the point on the loop at which the
    // way out was lost.
    EXPECT_NE(run.lines[0].find("rail boat \"Boat_4_Seat_R1\" sees nothing ahead of it at ("),
              std::string::npos)
        << run.lines[0];
    // Makes sure the file is refused for the view along the loop and not for where the boat stands
    // relative to the belt.
    EXPECT_EQ(run.lines[0].find("off its belt line"), std::string::npos) << run.lines[0];
  }
}

// Bounds the wrong way round are still playable, since each run is then "Min" long, so the file
// passes with a warning. Compare "Min" 0 with "Max" 1 above, where the only length is 0 and the
// file is refused.
TEST_F(CheckLevel, WarnsOfRunsOfOneLengthAndPassesTheFile) {
  json level = Base();
  level["Min"] = 3;
  level["Max"] = 2;
  const std::string file = Write("level.json", level);
  const CheckOutcome run = Check({file});
  EXPECT_EQ(run.status, 0) << ::testing::PrintToString(run.lines);
  EXPECT_EQ(run.lines, (std::vector<std::string>{
                           file + ": warning: the root's \"Max\" 2 is not above \"Min\" 3, so "
                                  "every run of passengers is 3 long",
                           file + ": ok"}));
}

// The same slip in a name is a fault on a boat without "Scale"; with "Scale" the node is a valid
// container, so what gives it away is the boat's keys it still carries, and the result is a
// warning.
TEST_F(CheckLevel, WarnsOfAContainerThatCarriesABoatsKeys) {
  json level = Base();
  json box = level["Children"][0];
  box["Name"] = "Boat_6_seat_2";  // a misspelt boat that has a scale builds as a container
  box["Scale"] = {{"x", 1}, {"y", 1}, {"z", 1}};
  box["Position"]["z"] = 4;
  level["Children"].push_back(box);
  const std::string file = Write("level.json", level);
  const CheckOutcome run = Check({file});
  EXPECT_EQ(run.status, 0) << ::testing::PrintToString(run.lines);
  ASSERT_EQ(run.lines.size(), 2u) << ::testing::PrintToString(run.lines);
  // Compared only as far as the first key named, so the rest of the sentence may change without
  // breaking the test.
  EXPECT_EQ(
      run.lines[0].rfind(file + ": warning: node \"Boat_6_seat_2\" has a boat's \"Group\"", 0), 0u)
      << run.lines[0];
  EXPECT_EQ(run.lines[1], file + ": ok");
}

TEST_F(CheckLevel, ANameCannotForgeALine) {
  json level = Base();
  // Printed raw, the name would end the line and start one that passes another file, and the
  // closing escape sequence would make a terminal erase a line.
  const std::string forged = "Boat_4_Seat_1\n" + (dir / "other.json").string() + ": ok\x1b[2K";
  level["Children"][0]["Name"] = forged;
  // The carriage return makes the group's name wrong, so that there is a fault whose message has
  // to quote text from the file.
  level["Children"][0]["Group"] = "Group_1\r";
  const CheckOutcome run = Check({Write("level.json", level)});
  EXPECT_EQ(run.status, 1);
  ASSERT_EQ(run.lines.size(), 1u) << ::testing::PrintToString(run.lines);
  // The doubled backslash stands for one in the output: the carriage return must appear as the two
  // characters \r.
  EXPECT_NE(run.lines[0].find("\"Group_1\\r\""), std::string::npos) << run.lines[0];
  // Newlines need no search here, because Check splits on them and the count of one line already
  // rules them out.
  for (const std::string& line : run.lines)
    EXPECT_EQ(line.find_first_of("\r\x1b"), std::string::npos) << line;
}

TEST_F(CheckLevel, OptionsAndFoldersAreNotTakenForLevelFiles) {
  // A sound file follows the option, yet the run ends with status 2: an unknown option stops the
  // command instead of being skipped or opened as a file.
  const CheckOutcome option = Check({"--strict", Write("level.json", Base())});
  EXPECT_EQ(option.status, 2);
  EXPECT_NE(option.err.find("unknown option \"--strict\""), std::string::npos) << option.err;

  fs::create_directories(dir / "levels");
  const CheckOutcome folder = Check({(dir / "levels").string()});
  EXPECT_EQ(folder.status, 1);
  ASSERT_EQ(folder.lines.size(), 1u);
  EXPECT_EQ(folder.lines[0], (dir / "levels").string() + ": is a folder, not a level file");

  // After "--" a name that looks like an option is a file.
  const CheckOutcome dashed = Check({"--", "-level.json"});
  EXPECT_EQ(dashed.status, 1);
  ASSERT_EQ(dashed.lines.size(), 1u);
  EXPECT_EQ(dashed.lines[0], "-level.json: no such file");
}

}  // namespace

namespace {

// Level L plays the content's file L - 1, so its last file is played by no level.
TEST_F(CheckLevel, TheContentsLastLevelFileIsNamedAsNeverPlayed) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(fs::path(DOCKSIDE_CONTENT_DIR) / "levels"))
    if (entry.path().extension() == ".json") files.push_back(entry.path());
  // A directory is listed in no particular order. Sorting by path gives the order of play because
  // the numbers in the names are padded with zeros, as in level_002.json.
  std::sort(files.begin(), files.end());
  // With a single file the first would also be the last, and the two expectations below would
  // contradict each other.
  ASSERT_GE(files.size(), 2u);
  const CheckOutcome last = Check({files.back().string()});
  // Not being played is a warning, so the status stays 0. The first file, checked the same way,
  // must pass without one, which shows that the warning depends on the place in the folder.
  EXPECT_EQ(last.status, 0);
  ASSERT_EQ(last.lines.size(), 2u) << ::testing::PrintToString(last.lines);
  EXPECT_NE(last.lines[0].find(": warning: never played"), std::string::npos) << last.lines[0];
  const CheckOutcome first = Check({files.front().string()});
  EXPECT_EQ(first.lines, (std::vector<std::string>{files.front().string() + ": ok"}));
}

}  // namespace
