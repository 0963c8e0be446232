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

std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(EditorSession, AnUnsavedLevelSurvivesTheWindowAndASavedOneIsTheFile) {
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
    EXPECT_EQ(s.Document().Find("Boat_4_Seat_1")->at("Rotation")["y"].get<double>(),
              std::sqrt(0.5));
    EXPECT_EQ(s.Key("G", 0, 0), "regrouped Boat_4_Seat_1");
    EXPECT_EQ(s.Document().Find("Boat_4_Seat_1")->at("Group"), "Group_2");
    EXPECT_EQ(s.Key("U", 0, 0), "undone");
    EXPECT_EQ(s.Key("Q", 0, 0), std::nullopt);
    EXPECT_TRUE(s.Document().Modified());
    EXPECT_EQ(Read(app::EditorSession::AutosaveOf(file)), s.Document().Text());
    EXPECT_FALSE(fs::exists(file));
  }
  // Closed unsaved: the next editor opens the autosave, still unsaved.
  auto again = app::EditorSession::Open(file, DOCKSIDE_CONTENT_DIR, 1);
  ASSERT_TRUE(std::holds_alternative<app::EditorSession>(again));
  app::EditorSession& s = std::get<app::EditorSession>(again);
  EXPECT_TRUE(s.Recovered());
  ASSERT_NE(s.Document().Find("Boat_4_Seat_1"), nullptr);
  EXPECT_EQ(s.Document().Find("Boat_4_Seat_1")->at("Group"), "Group_1");
  EXPECT_TRUE(s.Document().Modified());
  EXPECT_EQ(s.Key("S", 0, 0), "saved " + file.string());
  EXPECT_FALSE(fs::exists(app::EditorSession::AutosaveOf(file)));
  EXPECT_EQ(Read(file), s.Document().Text());
  auto reopened = app::EditorSession::Open(file, DOCKSIDE_CONTENT_DIR, 1);
  ASSERT_TRUE(std::holds_alternative<app::EditorSession>(reopened));
  EXPECT_FALSE(std::get<app::EditorSession>(reopened).Recovered());
  EXPECT_FALSE(std::get<app::EditorSession>(reopened).Document().Modified());
  fs::remove_all(dir);
}

}  // namespace
