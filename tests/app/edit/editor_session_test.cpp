// The editor as the window drives it: keys become changes, every change is autosaved,
// and an unsaved level comes back from its autosave when the editor opens again.

#include "app/edit/editor_session.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as they are for exact comparison with the document's text. A file
// that cannot be opened reads as an empty string.
std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(EditorSession, AnUnsavedLevelSurvivesTheWindowAndASavedOneIsTheFile) {
  // The process id keeps test processes running at the same time apart; the removal clears what an
  // earlier run with the same id may have left.
  const fs::path dir = fs::temp_directory_path() / ("dockside-edit-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path file = dir / "new.json";
  {
    auto opened = app::EditorSession::Open(file, DOCKSIDE_CONTENT_DIR, 1);
    ASSERT_TRUE(std::holds_alternative<app::EditorSession>(opened));
    app::EditorSession& s = std::get<app::EditorSession>(opened);
    ASSERT_EQ(s.Faults().size(), 1u) << "an empty level has no boats";
    EXPECT_EQ(s.Key("4", -2.2, 1), "placed Boat_4_Seat_1");
    EXPECT_EQ(s.Key("R", 0, 0), "turned Boat_4_Seat_1");
    // A quarter turn about y, stored as a quaternion: y is sin(90°/2) = sqrt(0.5).
    EXPECT_EQ(s.Document().Find("Boat_4_Seat_1")->at("Rotation")["y"].get<double>(),
              std::sqrt(0.5));
    EXPECT_EQ(s.Key("G", 0, 0), "regrouped Boat_4_Seat_1");
    EXPECT_EQ(s.Document().Find("Boat_4_Seat_1")->at("Group"), "Group_2");
    // Takes back the regrouping alone, so the boat stays placed and turned, in Group_1.
    EXPECT_EQ(s.Key("U", 0, 0), "undone");
    // A key with no binding returns nothing, which differs from a "refused: ..." answer.
    EXPECT_EQ(s.Key("Q", 0, 0), std::nullopt);
    EXPECT_TRUE(s.Document().Modified());
    // Undo is autosaved as well: the autosave equals the document after the step back, while the
    // level file is not created before S.
    EXPECT_EQ(Read(app::EditorSession::AutosaveOf(file)), s.Document().Text());
    EXPECT_FALSE(fs::exists(file));
  }
  // Closed unsaved: the next editor opens the autosave, still unsaved.
  auto again = app::EditorSession::Open(file, DOCKSIDE_CONTENT_DIR, 1);
  ASSERT_TRUE(std::holds_alternative<app::EditorSession>(again));
  app::EditorSession& s = std::get<app::EditorSession>(again);
  EXPECT_TRUE(s.Recovered());
  ASSERT_NE(s.Document().Find("Boat_4_Seat_1"), nullptr);
  // Group_1, not Group_2, shows that the recovered autosave is the state after the undo.
  EXPECT_EQ(s.Document().Find("Boat_4_Seat_1")->at("Group"), "Group_1");
  EXPECT_TRUE(s.Document().Modified());
  EXPECT_EQ(s.Key("S", 0, 0), "saved " + file.string());
  // Saving removes the autosave, which is why the next opening reads the file and reports nothing
  // recovered.
  EXPECT_FALSE(fs::exists(app::EditorSession::AutosaveOf(file)));
  EXPECT_EQ(Read(file), s.Document().Text());
  auto reopened = app::EditorSession::Open(file, DOCKSIDE_CONTENT_DIR, 1);
  ASSERT_TRUE(std::holds_alternative<app::EditorSession>(reopened));
  EXPECT_FALSE(std::get<app::EditorSession>(reopened).Recovered());
  EXPECT_FALSE(std::get<app::EditorSession>(reopened).Document().Modified());
  fs::remove_all(dir);
}

// O takes the selected boat out of whichever holder lists it, not the one P would fill.
TEST(EditorSession, TakingABoatOutOfItsHolderIsAChangeLikeAnyOther) {
  const fs::path dir = fs::temp_directory_path() / ("dockside-out-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path file = dir / "held.json";
  auto opened = app::EditorSession::Open(file, DOCKSIDE_CONTENT_DIR, 1);
  ASSERT_TRUE(std::holds_alternative<app::EditorSession>(opened));
  app::EditorSession& s = std::get<app::EditorSession>(opened);
  // Looks the holder up anew at each call and returns a copy of its list; the holder must exist.
  auto list = [&](const char* holder) { return s.Document().Find(holder)->at("BoatName"); };

  EXPECT_EQ(s.Key("O", 0, 0), "refused: select a boat in a basement or rail to take it out");
  EXPECT_EQ(s.Key("4", -3, 2), "placed Boat_4_Seat_1");
  const std::string unheld = s.Document().Text();
  // No click is needed, since a newly placed boat is selected. The same holds for the rail added
  // below, which O then refuses as not being a boat.
  EXPECT_EQ(s.Key("O", 0, 0), "refused: Boat_4_Seat_1 is in no basement or rail");
  EXPECT_EQ(s.Document().Text(), unheld);
  EXPECT_EQ(s.Key("6", 0, 2), "placed Boat_6_Seat_1");
  EXPECT_EQ(s.Key("B", 3, 2), "added Basement_1");
  EXPECT_EQ(s.Key("L", 3, -2), "added Rail_1");
  EXPECT_EQ(s.Key("O", 0, 0), "refused: Rail_1 is not a boat");
  EXPECT_EQ(s.Status(), "refused: Rail_1 is not a boat");

  // P needs both a holder and a boat: the holder clicked last is the target, and the boat clicked
  // after it is what goes in.
  s.Click(3, 2);
  s.Click(-3, 2);
  EXPECT_EQ(s.Key("P", 0, 0), "put Boat_4_Seat_1 in Basement_1");
  s.Click(3, -2);
  s.Click(0, 2);
  EXPECT_EQ(s.Key("P", 0, 0), "put Boat_6_Seat_1 in Rail_1");
  const std::string held = s.Document().Text();

  // Rail_1 is still the holder clicked last, yet O empties Basement_1, because it searches for the
  // list that has the boat.
  s.Click(-3, 2);
  EXPECT_EQ(s.Key("O", 0, 0), "took Boat_4_Seat_1 out of Basement_1");
  EXPECT_TRUE(list("Basement_1").empty());
  EXPECT_EQ(list("Rail_1"), engine::Json::array({"Boat_6_Seat_1"}));
  ASSERT_NE(s.Document().Find("Boat_4_Seat_1"), nullptr) << "out of the list, not off the board";
  EXPECT_EQ(Read(app::EditorSession::AutosaveOf(file)), s.Document().Text());
  const std::string out = s.Document().Text();
  // This refusal sits between the change and the undo on purpose: had it recorded a step, U would
  // take back that one and the text would not return to `held`.
  EXPECT_EQ(s.Key("O", 0, 0), "refused: Boat_4_Seat_1 is in no basement or rail");
  EXPECT_EQ(s.Key("U", 0, 0), "undone");
  EXPECT_EQ(s.Document().Text(), held) << "the refusal left no step to undo";
  EXPECT_EQ(s.Key("Y", 0, 0), "redone");
  EXPECT_EQ(s.Document().Text(), out);

  // A hand-written file listing a boat twice: each O empties one list, and says so.
  engine::Json twice = *engine::ParseJson(held).value;
  for (engine::Json& node : twice["Children"])
    if (node["Name"] == "Rail_1") node["BoatName"].push_back("Boat_4_Seat_1");
  const fs::path other = dir / "twice.json";
  std::ofstream(other) << twice.dump(2);
  auto again = app::EditorSession::Open(other, DOCKSIDE_CONTENT_DIR, 1);
  ASSERT_TRUE(std::holds_alternative<app::EditorSession>(again));
  app::EditorSession& t = std::get<app::EditorSession>(again);
  t.Click(-3, 2);
  EXPECT_EQ(t.Key("O", 0, 0), "took Boat_4_Seat_1 out of Basement_1 (still in Rail_1)");
  // The boat stays selected after the first O, so a second press goes on to the remaining list and
  // leaves the rail's own boat in it.
  EXPECT_EQ(t.Key("O", 0, 0), "took Boat_4_Seat_1 out of Rail_1");
  EXPECT_EQ(t.Document().Find("Rail_1")->at("BoatName"), engine::Json::array({"Boat_6_Seat_1"}));
  fs::remove_all(dir);
}

}  // namespace
