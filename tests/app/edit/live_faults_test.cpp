// The editor's live faults: check-level's findings appear as a level is broken, point
// at the node they are about, and clear as it is mended.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "Editor/LevelDocument.h"
#include "app/edit/level_faults.h"

namespace {

namespace fs = std::filesystem;
const fs::path kContent = DOCKSIDE_CONTENT_DIR;

LevelDocument Level2() {
  std::ifstream in(kContent / "levels" / "level_002.json", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  // Throws when the file does not open as a level, which fails the test at once.
  return std::get<LevelDocument>(LevelDocument::Open(text.str(), "level_002.json"));
}

// Returns the first fault whose text holds the part, or null. The pointer is into the list that
// live holds, so it is read before the next Update.
const app::LevelFault* Finding(const app::LiveFaults& live, const std::string& part) {
  for (const app::LevelFault& f : live.Faults())
    if (f.text.find(part) != std::string::npos) return &f;
  return nullptr;
}

TEST(LiveFaults, AppearPointingAtTheirNodeAndClearAsTheLevelIsMended) {
  LevelDocument doc = Level2();
  app::LiveFaults live(kContent, 1, "edited.json");
  ASSERT_TRUE(live.Update(doc));
  EXPECT_TRUE(live.Faults().empty()) << live.Faults()[0].text;
  EXPECT_FALSE(live.Update(doc)) << "an unchanged level is not checked again";

  struct Case {
    const char* what;
    // Returns the reason an edit was refused, or nothing when it was made.
    std::function<std::optional<std::string>(LevelDocument&)> breakIt;
    const char* finding;             // part of the fault's text
    std::vector<std::string> nodes;  // the nodes it may point at (a pair names both)
  };
  // Boat_4_Seat_1 stands at (-2.2, 1): a boat moved to that very point shares its spot, and one
  // moved to -1.6 stands 0.6 beside it and overlaps. An empty node list means the finding is about
  // the level as a whole, so no node is checked.
  const Case cases[] = {
      {"an unknown group",
       [](LevelDocument& d) { return d.SetGroup("Boat_6_Seat_1", "Group_99"); },
       "Group_99",
       {"Boat_6_Seat_1"}},
      {"two boats at one spot",
       [](LevelDocument& d) { return d.Move("Boat_8_Seat_1", -2.2, 1); },
       "one spot",
       {"Boat_4_Seat_1", "Boat_8_Seat_1"}},
      {"a boat moved half onto another",
       [](LevelDocument& d) { return d.Move("Boat_8_Seat_1", -1.6, 1); },
       "overlaps boat",
       {"Boat_4_Seat_1", "Boat_8_Seat_1"}},
      {"no runs of passengers", [](LevelDocument& d) { return d.SetRunBounds(0, 1); }, "Min", {}},
      {"an unknown template",
       [](LevelDocument& d) { return d.SetTemplate("Template_99"); },
       "Template_99",
       {}},
  };
  // The cases share one document, so each must end with its edit undone and no fault left for the
  // next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The document accepts an edit that breaks the level; telling the user is left to the live
    // faults.
    ASSERT_FALSE(c.breakIt(doc));
    ASSERT_TRUE(live.Update(doc));
    const app::LevelFault* fault = Finding(live, c.finding);
    ASSERT_NE(fault, nullptr) << (live.Faults().empty() ? "no faults" : live.Faults()[0].text);
    EXPECT_FALSE(fault->warning);
    // Faults carry the file name given to LiveFaults, not the level_002.json that the document was
    // opened under.
    EXPECT_EQ(fault->text.rfind("edited.json", 0), 0u) << fault->text;
    if (!c.nodes.empty()) {
      ASSERT_TRUE(fault->node) << fault->text;
      EXPECT_NE(std::find(c.nodes.begin(), c.nodes.end(), *fault->node), c.nodes.end())
          << fault->text;
      // The path must lead to the node the fault named, whichever of the pair that was.
      EXPECT_EQ(fault->path, doc.PathOf(*fault->node));
    }
    ASSERT_TRUE(doc.Undo());
    ASSERT_TRUE(live.Update(doc));
    EXPECT_TRUE(live.Faults().empty()) << live.Faults()[0].text;
  }
}

}  // namespace
