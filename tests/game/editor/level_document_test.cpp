// The editor's level document: every change round-trips through save and open, is
// undone and redone exactly, and a refused change leaves the level as it was; a shipped
// level opened and saved unchanged is the same file.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "Editor/LevelDocument.h"

namespace {

using engine::Json;
namespace fs = std::filesystem;

// Checks the level document through its public calls: each edit is made on a small level, compared
// in memory and after a round trip through text, then undone and redone. An edit answers with an
// empty optional when it succeeds and with a message when it is refused, so EXPECT_FALSE on an
// edit means that it went through. Base builds the level that most tests start from, and Reopen
// turns a document into text and back. The shipped levels are compared byte for byte, which is why
// files are read in binary mode, without any translation of line ends.
std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Passes the document through its text only, so what comes back holds just what a saved file
// would. If opening fails, the expectation records it and std::get then throws, which ends the
// test instead of letting it go on with no document.
LevelDocument Reopen(const LevelDocument& doc) {
  auto again = LevelDocument::Open(doc.Text(), "saved");
  EXPECT_TRUE(std::holds_alternative<LevelDocument>(again));
  return std::get<LevelDocument>(std::move(again));
}

TEST(LevelDocument, AShippedLevelSavedUnchangedIsTheSameFile) {
  size_t levels = 0;
  for (const auto& entry : fs::directory_iterator(fs::path(DOCKSIDE_CONTENT_DIR) / "levels")) {
    // Other files in the folder are no levels. Subfolders are not searched either, because
    // directory_iterator does not descend.
    if (entry.path().extension() != ".json") continue;
    const std::string text = Read(entry.path());
    auto doc = LevelDocument::Open(text, entry.path().string());
    ASSERT_TRUE(std::holds_alternative<LevelDocument>(doc)) << entry.path();
    EXPECT_EQ(std::get<LevelDocument>(doc).Text(), text) << entry.path();
    EXPECT_FALSE(std::get<LevelDocument>(doc).Modified());
    ++levels;
  }
  // Without this an empty folder would pass, since the loop would have compared nothing.
  EXPECT_GT(levels, 0u);
}

TEST(LevelDocument, TextThatIsNoLevelIsRefusedNamingTheFile) {
  auto notJson = LevelDocument::Open("{\"Name\":", "a.json");
  ASSERT_TRUE(std::holds_alternative<std::string>(notJson));
  // rfind with position 0 can match only at the start, so this asks that the message begins with
  // the file's name.
  EXPECT_EQ(std::get<std::string>(notJson).rfind("a.json: ", 0), 0u);
  // Valid JSON this time, but a list, so the refusal comes from the check on the level's shape and
  // not from the parser.
  auto list = LevelDocument::Open("[]", "b.json");
  ASSERT_TRUE(std::holds_alternative<std::string>(list));
  EXPECT_NE(std::get<std::string>(list).find("b.json: a level must be a JSON object"),
            std::string::npos);
}

// A level with a boat of each size, a basement holding one and a container.
LevelDocument Base() {
  // The seven changes below are seven steps of history, a number the refusal test counts on. Names
  // are given by kind and number: the second 4-seat boat becomes Boat_4_Seat_2 and is the one put
  // into Basement_1.
  LevelDocument doc = LevelDocument::Empty("Level_Test", "Template_1");
  EXPECT_FALSE(doc.PlaceBoat(4, "Group_1", -2, 1));
  EXPECT_FALSE(doc.PlaceBoat(6, "Group_2", 0, 1));
  EXPECT_FALSE(doc.PlaceBoat(8, "Group_3", 2, 1));
  EXPECT_FALSE(doc.AddHolder(LevelDocument::Holder::Basement, -4, 4));
  EXPECT_FALSE(doc.PlaceBoat(4, "Group_1", 0, 0));
  EXPECT_FALSE(doc.PutInHolder("Basement_1", "Boat_4_Seat_2", 0));
  EXPECT_FALSE(doc.AddContainer("Island", Json{{"x", 1}, {"y", 0}, {"z", 2}},
                                Json{{"x", 0}, {"y", 0}, {"z", 0}, {"w", 1}},
                                Json{{"x", 1}, {"y", 1}, {"z", 1}}));
  return doc;
}

// Returns a reference into the document, good only while that document lives and is not changed.
// For a missing name the expectation fails and a static null value is returned, so the reference
// still points at something.
const Json& Node(const LevelDocument& doc, const std::string& name) {
  static const Json none;
  const Json* node = doc.Find(name);
  EXPECT_TRUE(node) << name;
  return node ? *node : none;
}

TEST(LevelDocument, EveryChangeRoundTripsAndIsUndoneAndRedoneExactly) {
  using Check = std::function<void(const LevelDocument&)>;
  // One edit and what it must leave behind. `check` takes a const document because it runs twice,
  // on the edited document and on a reopened copy.
  struct Case {
    const char* what;
    std::function<std::optional<std::string>(LevelDocument&)> change;
    Check check;
  };
  const Case cases[] = {
      {"place a boat", [](LevelDocument& d) { return d.PlaceBoat(6, "Group_2", 3, -1); },
       [](const LevelDocument& d) {
         EXPECT_EQ(Node(d, "Boat_6_Seat_2")["Position"],
                   Json({{"x", 3.0}, {"y", 0.0}, {"z", -1.0}}));
       }},
      {"move a boat", [](LevelDocument& d) { return d.Move("Boat_8_Seat_1", 2.5, -3); },
       [](const LevelDocument& d) { EXPECT_EQ(Node(d, "Boat_8_Seat_1")["Position"]["z"], -3.0); }},
      {"turn a boat", [](LevelDocument& d) { return d.Turn("Boat_4_Seat_1", 2); },
       [](const LevelDocument& d) {
         // Two quarter turns about the vertical axis make a half turn, whose quaternion is y = 1,
         // w = 0. The comparison is exact, so a value computed with a rounding error, such as a
         // tiny w in place of 0, would fail.
         EXPECT_EQ(Node(d, "Boat_4_Seat_1")["Rotation"]["y"], 1.0);
         EXPECT_EQ(Node(d, "Boat_4_Seat_1")["Rotation"]["w"], 0.0);
       }},
      {"delete a held boat", [](LevelDocument& d) { return d.Delete("Boat_4_Seat_2"); },
       [](const LevelDocument& d) {
         // Deleting a boat also has to take its name out of the basement that holds it, or the
         // list would point to a boat that no longer exists.
         EXPECT_EQ(d.Find("Boat_4_Seat_2"), nullptr);
         EXPECT_TRUE(Node(d, "Basement_1")["BoatName"].empty());
       }},
      {"set a group", [](LevelDocument& d) { return d.SetGroup("Boat_6_Seat_1", "Group_4"); },
       [](const LevelDocument& d) { EXPECT_EQ(Node(d, "Boat_6_Seat_1")["Group"], "Group_4"); }},
      {"hide a boat", [](LevelDocument& d) { return d.SetHidden("Boat_6_Seat_1", true); },
       [](const LevelDocument& d) { EXPECT_EQ(Node(d, "Boat_6_Seat_1")["TypeOfBoat"], 1); }},
      {"add a rail",
       [](LevelDocument& d) { return d.AddHolder(LevelDocument::Holder::Rail, 4, -2); },
       [](const LevelDocument& d) { EXPECT_TRUE(Node(d, "Rail_1")["BoatName"].empty()); }},
      {"put a boat first in a basement",
       [](LevelDocument& d) { return d.PutInHolder("Basement_1", "Boat_8_Seat_1", 0); },
       [](const LevelDocument& d) {
         // Position 0 puts the new boat ahead of the one already held, so the order of the list is
         // part of what is checked.
         EXPECT_EQ(Node(d, "Basement_1")["BoatName"], Json({"Boat_8_Seat_1", "Boat_4_Seat_2"}));
         // Base adds six nodes, four boats, a basement and a container, so index 5 is the last
         // place.
         EXPECT_EQ(*d.PathOf("Basement_1"), "/Children/5") << "after the boats it holds";
       }},
      {"take a boat out",
       [](LevelDocument& d) { return d.TakeFromHolder("Basement_1", "Boat_4_Seat_2"); },
       [](const LevelDocument& d) { EXPECT_TRUE(Node(d, "Basement_1")["BoatName"].empty()); }},
      {"transform a container",
       [](LevelDocument& d) {
         return d.SetContainerTransform("Island", Json{{"x", 0}, {"y", 1}, {"z", 0}},
                                        Json{{"x", 0}, {"y", 1}, {"z", 0}, {"w", 0}},
                                        Json{{"x", 2}, {"y", 2}, {"z", 2}});
       },
       [](const LevelDocument& d) { EXPECT_EQ(Node(d, "Island")["Scale"]["x"], 2); }},
      {"set the template", [](LevelDocument& d) { return d.SetTemplate("Template_2"); },
       [](const LevelDocument& d) { EXPECT_EQ(d.Root()["TemplateName"], "Template_2"); }},
      {"set the run bounds", [](LevelDocument& d) { return d.SetRunBounds(2, 5); },
       [](const LevelDocument& d) {
         // Both bounds belong to one edit: the single Undo in the loop below must bring the two of
         // them back together.
         EXPECT_EQ(d.Root()["Min"], 2);
         EXPECT_EQ(d.Root()["Max"], 5);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LevelDocument doc = Base();
    // Base leaves the document modified. Marking it saved here gives Modified a known start, so it
    // must turn true with the edit and false again once Undo returns to this point.
    doc.MarkSaved();
    const std::string before = doc.Text();
    ASSERT_FALSE(c.change(doc));
    EXPECT_TRUE(doc.Modified());
    c.check(doc);
    const std::string after = doc.Text();
    c.check(Reopen(doc));
    // Opening and writing again must give the same text, so nothing is lost or reordered on the
    // way.
    EXPECT_EQ(Reopen(doc).Text(), after);
    // One Undo has to restore the whole text and one Redo the whole edit. A change that recorded
    // two steps, such as deleting a held boat, would stop halfway here.
    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(doc.Text(), before);
    EXPECT_FALSE(doc.Modified());
    ASSERT_TRUE(doc.Redo());
    EXPECT_EQ(doc.Text(), after);
    // The edit was the newest step, so nothing may be left to redo after it.
    EXPECT_FALSE(doc.CanRedo());
  }
}

TEST(LevelDocument, ARefusedChangeLeavesTheLevelAndItsHistoryAsTheyWere) {
  LevelDocument doc = Base();
  const std::string full = doc.Text();
  // One step back, so there is a step to redo that a refusal must not drop.
  ASSERT_TRUE(doc.Undo());
  const std::string before = doc.Text();
  // All of these run in order on the same document, and each must fail without a trace. The step
  // undone above is the one that added Island, so the calls naming it meet a level without it.
  // Turn takes 2 in the test above but refuses 4 here. Boat_4_Seat_9 is free in this level, yet a
  // container may not take a name of that form.
  const std::optional<std::string> refused[] = {
      doc.PlaceBoat(5, "Group_1", 0, 0),
      doc.Move("Nobody", 0, 0),
      doc.Turn("Boat_4_Seat_1", 4),
      doc.Turn("Island", 1),
      doc.Delete("Nobody"),
      doc.SetGroup("Basement_1", "Group_1"),
      doc.PutInHolder("Island", "Boat_4_Seat_1", 0),
      doc.PutInHolder("Basement_1", "Island", 0),
      doc.TakeFromHolder("Basement_1", "Boat_8_Seat_1"),
      doc.AddContainer("Boat_4_Seat_9", Json{{"x", 0}, {"y", 0}, {"z", 0}},
                       Json{{"x", 0}, {"y", 0}, {"z", 0}, {"w", 1}},
                       Json{{"x", 1}, {"y", 1}, {"z", 1}}),
      doc.SetContainerTransform("Island", Json{{"x", 0}}, Json::object(), Json::object()),
  };
  for (size_t i = 0; i < std::size(refused); ++i) EXPECT_TRUE(refused[i].has_value()) << i;
  EXPECT_EQ(doc.Text(), before);
  EXPECT_TRUE(doc.CanRedo()) << "a refusal drops no redo step";
  // The whole history walks back to the empty level and forward again.
  int steps = 0;
  while (doc.Undo()) ++steps;
  // Seven steps built the level and one was undone, which leaves six to walk back.
  EXPECT_EQ(steps, 6);
  EXPECT_EQ(doc.Text(), LevelDocument::Empty("Level_Test", "Template_1").Text());
  while (doc.Redo()) --steps;
  // Redo goes forward over all seven steps, the one undone at the start included, so the count
  // falls from 6 to -1.
  EXPECT_EQ(steps, -1);
  EXPECT_EQ(doc.Text(), full);
}

}  // namespace

namespace {

// A refusal names what it refused as every other fault does: quoted, with a line
// break or a terminal escape written out, so no name can forge a line of its own.
TEST(LevelDocument, RefusalsQuoteNamesAndWriteOutControlCharacters) {
  LevelDocument doc = Base();
  // Holds a line feed and an escape character, so printing the name raw would break the line and
  // could send a command to the terminal.
  const std::string odd = "Basement_9\n\x1b[2Jx";
  const std::optional<std::string> refused[] = {
      doc.PutInHolder(odd, "Boat_4_Seat_1", 0),
      doc.TakeFromHolder(odd, "Boat_4_Seat_1"),
      doc.PutInHolder("Basement_1", "Boat_4_Seat_9\r", 0),
      doc.TakeFromHolder("Basement_1", "Boat_4_\"Seat_1"),
      doc.Move(odd, 0, 0),
      doc.Delete(odd),
  };
  // Looks for the raw characters in every message, whichever edit refused and whichever argument
  // carried the odd name.
  for (const auto& message : refused) {
    ASSERT_TRUE(message.has_value());
    EXPECT_EQ(message->find_first_of("\n\r\x1b"), std::string::npos) << *message;
  }
  EXPECT_NE(refused[0]->find(R"("Basement_9\n\u001B[2Jx")"), std::string::npos) << *refused[0];
  EXPECT_NE(refused[3]->find(R"("Boat_4_\"Seat_1")"), std::string::npos) << *refused[3];
}

}  // namespace
