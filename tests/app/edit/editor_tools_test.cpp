// The editor's tools without the window: the solver key's job in steps (its verdict the
// solve command's), the answer played on a board until it is cleared, the panel and the
// board's marks as the faults come and go, the container and run-bound keys, and
// check-level's never-played warning among the live faults.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "Level/SO/LevelMapDataSO.h"
#include "app/edit/editor_overlay.h"
#include "app/edit/editor_session.h"
#include "app/edit/solution_player.h"
#include "app/edit/solve_job.h"
#include "app/sim/session.h"
#include "app/solve/level_figures.h"
#include "engine/background/background.h"
#include "engine/game_object.h"
#include "engine/ui/ui_graphics.h"
#include "engine/ui/ui_system.h"
#include "engine/world.h"

namespace {

namespace fs = std::filesystem;
const fs::path kToolsContent = DOCKSIDE_CONTENT_DIR;

// Binary mode keeps the bytes as they are, which the comparison of a saved file with the
// document's text depends on. A file that cannot be opened reads as an empty string.
std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A folder of its own for each test, removed after it.
class EditorTools : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep tests that run side by side out of each other's
    // folder.
    dir_ = fs::temp_directory_path() /
           ("dockside-edit-tools-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run killed before TearDown may have left a folder of the same name behind.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  // Empty text writes nothing, so the session opens whatever is at that path: no file yet for a
  // new level, or the one an earlier session saved. Text that is given is flushed and closed
  // before the open, as the stream is a temporary. The check is an EXPECT because ASSERT cannot be
  // used in a function that returns a value; if the open failed, std::get throws and the test
  // still fails.
  app::EditorSession Open(const std::string& name, const std::string& text = "") {
    if (!text.empty()) std::ofstream(dir_ / name, std::ios::binary) << text;
    auto opened = app::EditorSession::Open(dir_ / name, kToolsContent, 1);
    EXPECT_TRUE(std::holds_alternative<app::EditorSession>(opened));
    return std::move(std::get<app::EditorSession>(opened));
  }
  fs::path dir_;
};

// Drives the job as the window would, until Step returns false, and only then asks for the
// verdict. The count covers the steps that returned true, so the last call is not in it.
app::EditorVerdict RunJob(app::SolveJob& job, int* steps = nullptr) {
  int n = 0;
  while (job.Step()) {
    ++n;
    // The window draws between steps (a frame, with its background slice); each one
    // comes back at once.
    engine::Background().Pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (steps) *steps = n;
  return job.Verdict();
}

TEST_F(EditorTools, TheSolverKeyGivesTheSolveCommandsVerdictInSteps) {
  for (const char* file : {"level_002.json", "level_004.json"}) {
    SCOPED_TRACE(file);
    const LevelText level{file, ReadFile(kToolsContent / "levels" / file)};
    // Four seeds with 3 as the board's own, the same seeds that the solve command's options list
    // below.
    app::SolveJob job(kToolsContent, level, 4, 3, 2'000'000);
    EXPECT_NE(job.Progress().find("solving: seed 1 of 4"), std::string::npos) << job.Progress();
    int steps = 0;
    const app::EditorVerdict verdict = RunJob(job, &steps);
    EXPECT_TRUE(job.Done());
    EXPECT_GT(steps, 4) << "a step per seed at least: the window is never held for a whole solve";
    ASSERT_FALSE(verdict.error) << *verdict.error;

    app::SolveOptions options;
    options.seeds = {1, 2, 3, 4};
    options.games = 1;
    options.replay = false;
    const app::LevelFigures figures = app::SolveLevel(kToolsContent, level, options);
    ASSERT_FALSE(figures.error) << *figures.error;
    std::vector<uint64_t> winnable;
    for (const app::SeedFigures& s : figures.seeds)
      if (s.solve.verdict == solver::SolveResult::Verdict::Winnable) winnable.push_back(s.seed);
    std::vector<uint64_t> got = verdict.winnable;
    // The job starts with the board's own seed, so its winnable seeds need not come in rising
    // order, while the figures follow options.seeds.
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, winnable);
    // The board's own seed (3) comes first: its answer is the one given and played.
    ASSERT_TRUE(verdict.seed);
    EXPECT_EQ(*verdict.seed, 3u);
    // Index 2 is seed 3 in the list {1, 2, 3, 4}.
    EXPECT_EQ(verdict.taps, figures.seeds[2].tapNames);
    EXPECT_EQ(verdict.taps.size(), figures.model.boats.size()) << "one tap per boat";
    EXPECT_NE(verdict.Summary().find("winnable for " + std::to_string(winnable.size()) + " of 4"),
              std::string::npos)
        << verdict.Summary();
  }
}

TEST_F(EditorTools, ALevelThatCannotBeBuiltIsTheVerdictsError) {
  const LevelText level{
      "broken.json",
      R"({"Name": "L", "Scale": {"x": 1, "y": 1, "z": 1}, "Children": [{"Name": "Boat_4_Seat_1",
      "Group": "Group_99"}], "TemplateName": "Template_1", "Min": 1, "Max": 4})"};
  // The failure has to come out through the verdict: RunJob ends as usual, and the error names the
  // group that the level asks for.
  app::SolveJob job(kToolsContent, level, 2, 1, 1000);
  const app::EditorVerdict verdict = RunJob(job);
  ASSERT_TRUE(verdict.error);
  EXPECT_NE(verdict.Summary().find("cannot solve"), std::string::npos) << verdict.Summary();
  EXPECT_NE(verdict.error->find("Group_99"), std::string::npos) << *verdict.error;
}

TEST_F(EditorTools, TheAnswerPlaysOnTheBoardUntilItIsClearedAndAWrongOneSaysWhere) {
  const LevelText level{"level_004.json", ReadFile(kToolsContent / "levels" / "level_004.json")};
  app::SolveJob job(kToolsContent, level, 1, 1, 2'000'000);
  const app::EditorVerdict verdict = RunJob(job);
  ASSERT_TRUE(verdict.seed);
  auto play = [&](app::SolutionPlayer& player) {
    // Each call builds a fresh board, so the wrong answer does not start on the one already
    // cleared. Its seed is 1, the one seed the job solved; the taps are an answer for that seed's
    // board only.
    app::LevelSession board(kToolsContent, 1);
    EXPECT_TRUE(board.Load(level).empty());
    // The player acts before the board advances in each frame, and its returning false ends the
    // loop. The cap of 60 * 300 = 18000 frames, 300 seconds of game time, keeps a player that
    // never finishes from hanging the test.
    for (int frame = 0; frame < 60 * 300 && player.Step(board, 1.0 / 60); ++frame)
      board.Frame(1.0 / 60);
    return board.Cleared();
  };
  app::SolutionPlayer player(verdict.taps, 60);
  EXPECT_TRUE(play(player));
  EXPECT_TRUE(player.Done());
  EXPECT_FALSE(player.Fault()) << *player.Fault();
  EXPECT_EQ(player.Tapped(), verdict.taps.size());
  EXPECT_NE(player.Progress().find("board cleared"), std::string::npos) << player.Progress();

  // The last boat first: whatever blocks it never moves, or the docks fill up.
  std::vector<std::string> wrong(verdict.taps.rbegin(), verdict.taps.rend());
  app::SolutionPlayer bad(wrong, 5);
  EXPECT_FALSE(play(bad));
  ASSERT_TRUE(bad.Fault());
  EXPECT_NE(bad.Progress().find("did not play out"), std::string::npos) << bad.Progress();
}

TEST_F(EditorTools, APanelListsTheFaultsAndTheBoardMarksTheirNodes) {
  app::EditorSession session =
      Open("marked.json", ReadFile(kToolsContent / "levels" / "level_002.json"));
  // The test loads this board once and never again. Later edits reach the overlay only through
  // Update, which takes the session, so what it lists and marks must come from there.
  app::LevelSession board(kToolsContent, 1);
  ASSERT_TRUE(board.Load({"marked", session.Document().Text()}).empty());
  app::EditorOverlay overlay(board.World(), session);
  ASSERT_FALSE(overlay.FaultLines().empty());
  EXPECT_EQ(overlay.FaultLines()[0], "No faults");
  EXPECT_TRUE(overlay.Marks().empty());

  // Broken: the middle boat moved onto the left one's spot; the fault is listed first and
  // its node marked "1!" on the board.
  session.Click(0, 1);
  ASSERT_EQ(session.Selected(), "Boat_6_Seat_1");
  EXPECT_EQ(session.Status(), "selected Boat_6_Seat_1");
  // M moves the selected boat to the pointer, here (-2.2, 1), where Boat_4_Seat_1 already stands.
  EXPECT_EQ(session.Key("M", -2.2, 1), "moved Boat_6_Seat_1");
  overlay.Update(session, "");
  ASSERT_GE(overlay.FaultLines().size(), 2u);
  EXPECT_EQ(overlay.FaultLines()[0].rfind("1 fault, ", 0), 0u) << overlay.FaultLines()[0];
  ASSERT_TRUE(session.Faults()[0].node);
  // Two boats share the spot and the fault may name either, so the checks below use the node it
  // did name.
  const std::string node = *session.Faults()[0].node;
  EXPECT_TRUE(node == "Boat_6_Seat_1" || node == "Boat_4_Seat_1") << node;
  EXPECT_EQ(overlay.FaultLines()[1].rfind("1 fault at " + node + ": ", 0), 0u)
      << overlay.FaultLines()[1];
  EXPECT_EQ(overlay.FaultLines()[1].find(session.File().string()), std::string::npos)
      << "the file's name is left out: every fault is of this file";
  const std::vector<std::string> marks = overlay.Marks(), nodes = overlay.MarkedNodes();
  // One mark for the fault and one for the selection, even when both are on the same boat. The
  // digit in "1!" is the number that the fault has in the list.
  ASSERT_EQ(marks.size(), 2u);
  EXPECT_EQ(marks[0], "1!");
  EXPECT_EQ(nodes[0], node);
  EXPECT_EQ(marks[1], "(selected)");
  EXPECT_EQ(overlay.StatusText(), "moved Boat_6_Seat_1");

  // Drawn: each line is a text of the interface, inside the view.
  board.Frame(1.0 / 60);
  bool drawn = false;
  // Looks the line up in the laid-out interface by its exact text, since a line the overlay holds
  // but never places would pass the checks above. The right edge is allowed half a unit over the
  // width of 540 for rounding.
  for (const engine::UiPlacement& p : engine::Ui(board.World()).Layout({540, 960}))
    if (auto* text = dynamic_cast<engine::UiText*>(p.graphic);
        text && text->text == overlay.FaultLines()[1]) {
      drawn = true;
      EXPECT_GE(p.min.x, 0);
      EXPECT_LE(p.min.x + p.size.x, 540.5f);
      EXPECT_GE(p.min.y, 0);
    }
  EXPECT_TRUE(drawn);

  // Mended (undone): the list and the mark clear.
  EXPECT_EQ(session.Key("U", 0, 0), "undone");
  // Undo changes the session alone; the overlay shows it after this call. The selection outlives
  // the undo, so its mark remains.
  overlay.Update(session, "");
  EXPECT_EQ(overlay.FaultLines(), std::vector<std::string>{"No faults"});
  EXPECT_EQ(overlay.Marks(), std::vector<std::string>{"(selected)"});
  // While the answer plays, the board is the game's: no marks.
  overlay.Update(session, "playing the solution: tap 1 of 3");
  EXPECT_TRUE(overlay.Marks().empty());
}

TEST_F(EditorTools, ContainerAndRunBoundKeysRoundTripThroughSaveAndUndo) {
  app::EditorSession session = Open("containers.json");
  ASSERT_EQ(session.Key("C", 1.5, 2), "added Container_1");
  EXPECT_EQ(session.Selected(), "Container_1");
  // It stands where the pointer was, whatever the loader's offset does to its own place.
  auto at = session.BoardPoint("Container_1");
  ASSERT_TRUE(at);
  EXPECT_NEAR(at->first, 1.5, 1e-9);
  EXPECT_NEAR(at->second, 2, 1e-9);
  session.Click(0, 0);
  EXPECT_EQ(session.Selected(), std::nullopt);
  // A tenth off the centre on both axes still hits the container: a click needs to land on it, not
  // on its exact point.
  session.Click(1.4, 2.1);
  ASSERT_EQ(session.Selected(), "Container_1");
  EXPECT_EQ(session.Key("M", -1, 3), "moved Container_1");
  EXPECT_EQ(session.Key("R", 0, 0), "turned Container_1");
  EXPECT_EQ(session.Key("R", 0, 0), "turned Container_1");
  EXPECT_EQ(session.Key("=", 0, 0), "scaled up Container_1 to 1.25");
  EXPECT_EQ(session.Key("=", 0, 0), "scaled up Container_1 to 1.5");
  EXPECT_EQ(session.Key("-", 0, 0), "scaled down Container_1 to 1.25");
  // From 1.25 the first four presses give 1, 0.75, 0.5 and 0.25, and the other four leave it
  // there.
  for (int i = 0; i < 8; ++i) session.Key("-", 0, 0);
  EXPECT_EQ(session.Key("-", 0, 0), "scaled down Container_1 to 0.25") << "never below 0.25";
  // Max is exclusive, hence "below": this key raises it from 4 to 5, and the comma key then lowers
  // it to 4 and 3.
  EXPECT_EQ(session.Key(".", 0, 0), "runs of 1 to below 5 (Min 1, Max 5)");
  EXPECT_EQ(session.Key(",", 0, 0), "runs of 1 to below 4 (Min 1, Max 4)");
  EXPECT_EQ(session.Key(",", 0, 0), "runs of 1 to below 3 (Min 1, Max 3)");

  const engine::Json* c = session.Document().Find("Container_1");
  ASSERT_NE(c, nullptr);
  at = session.BoardPoint("Container_1");
  EXPECT_NEAR(at->first, -1, 1e-9);
  EXPECT_NEAR(at->second, 3, 1e-9);
  // Two quarter turns: half a turn about the vertical.
  EXPECT_NEAR(std::abs((*c)["Rotation"]["y"].get<double>()), 1, 1e-12);
  EXPECT_NEAR((*c)["Rotation"]["w"].get<double>(), 0, 1e-12);
  EXPECT_EQ((*c)["Scale"]["x"], 0.25);
  EXPECT_EQ(session.Document().Root()["Max"], 3);

  ASSERT_EQ(session.Key("S", 0, 0), "saved " + (dir_ / "containers.json").string());
  app::EditorSession again = Open("containers.json");
  // The reopened level must have the same text as the one in memory, and the next check holds the
  // file itself to it byte for byte.
  EXPECT_EQ(again.Document().Text(), session.Document().Text());
  EXPECT_EQ(ReadFile(dir_ / "containers.json"), session.Document().Text());
  // Every step undoes, back to the empty level.
  int undone = 0;
  while (session.Key("U", 0, 0) == "undone") ++undone;
  // One add, one move, two turns, two steps up, five steps down that took effect (one before the
  // loop, four in it) and three changes of the run bounds make 14. A key that changes nothing
  // leaves no step to undo, and saving does not clear the history.
  EXPECT_EQ(undone, 14)
      << "the scale went no lower than 0.25: four of the steps down changed nothing";
  EXPECT_EQ(session.Document().Find("Container_1"), nullptr);
}

TEST_F(EditorTools, AChangeStopsTheSolveAndDropsItsVerdict) {
  app::EditorSession session =
      Open("solve.json", ReadFile(kToolsContent / "levels" / "level_002.json"));
  EXPECT_EQ(session.Key("V", 0, 0), "solving seeds 1 to 10");
  EXPECT_TRUE(session.Solving());
  EXPECT_EQ(session.Key("V", 0, 0), "refused: the solver is still at work");
  session.StepSolve();
  session.Click(0, 1);
  // The solve has been stepped once and is still under way here, so this edit to the selected boat
  // must stop it and say so in its own reply.
  const std::optional<std::string> did = session.Key("H", 0, 0);
  ASSERT_TRUE(did);
  EXPECT_NE(did->find("the solve stopped (the level changed)"), std::string::npos) << *did;
  EXPECT_FALSE(session.Solving());
  EXPECT_EQ(session.SolveLine(), "");
  // Takes the edit back, so the second solve works on the level as it was opened.
  session.Key("U", 0, 0);
  session.Key("V", 0, 0);
  // StepSolve returns true once the solve is over, the reverse of SolveJob::Step, which returns
  // true while there is more to do.
  while (!session.StepSolve()) {
    engine::Background().Pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(session.Verdict());
  EXPECT_EQ(session.Verdict()->winnable.size(), 10u) << session.SolveLine();
  EXPECT_EQ(session.SolveLine().rfind("winnable for 10 of 10 seeds (1-10)", 0), 0u)
      << session.SolveLine();
}

TEST_F(EditorTools, TheLastLevelFileOfTheContentIsNamedAsNeverPlayed) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(kToolsContent / "levels"))
    if (entry.path().extension() == ".json") files.push_back(entry.path());
  // A directory is listed in no set order, so the sort decides which file is first and which is
  // last. With at least two files these differ, and the loop checks both sides: the last one is
  // warned about, the first one is not.
  std::sort(files.begin(), files.end());
  ASSERT_GE(files.size(), 2u);
  for (const fs::path& file : {files.back(), files.front()}) {
    auto doc = LevelDocument::Open(ReadFile(file), file.string());
    ASSERT_TRUE(std::holds_alternative<LevelDocument>(doc));
    app::LiveFaults live(kToolsContent, 1, file.string());
    live.Update(std::get<LevelDocument>(doc));
    const bool warned =
        std::any_of(live.Faults().begin(), live.Faults().end(), [](const app::LevelFault& f) {
          return f.warning && f.text.find("never played") != std::string::npos;
        });
    EXPECT_EQ(warned, file == files.back()) << file;
  }
}

}  // namespace
