// The editor and a recorded run as a user meets them: `dockside` as its own process in a
// window of a private Xvfb, keys and clicks from xdotool, what it says read from its
// output, and the files it leaves. SIGINT and SIGTERM close its window as the close
// button would; a level built from an empty file is checked, solved, saved, played,
// recorded and replayed to the recorded run's own report.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "Level/SO/LevelMapDataSO.h"
#include "app/commands.h"
#include "app/edit/solution_player.h"
#include "app/sim/session.h"
#include "engine/game_object.h"
#include "engine/physics/camera.h"
#include "engine/transform.h"
#include "engine/world.h"
#include "xvfb.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using Clock = std::chrono::steady_clock;
const fs::path kContent = DOCKSIDE_CONTENT_DIR;

std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool Installed(const char* tool) {
  return std::system(("command -v " + std::string(tool) + " >/dev/null 2>&1").c_str()) == 0;
}

// One run of `dockside`, its output in files.
class Dockside {
 public:
  Dockside(const fs::path& dir, const std::string& name, std::vector<std::string> args,
           bool ignoreSigint = false)
      : out_(dir / (name + ".out")), err_(dir / (name + ".err")) {
    pid_ = fork();
    if (pid_ == 0) {
      // A shell's background job starts with SIGINT ignored.
      if (ignoreSigint) signal(SIGINT, SIG_IGN);
      // Mesa and D-Bus keep allocations for the life of a process with a window: not ours
      // to free (a sanitizer build would fail every run on them).
      const char* asan = std::getenv("ASAN_OPTIONS");
      setenv("ASAN_OPTIONS", ((asan ? std::string(asan) + ":" : "") + "detect_leaks=0").c_str(), 1);
      freopen(out_.c_str(), "w", stdout);
      freopen(err_.c_str(), "w", stderr);
      static std::string binary = DOCKSIDE_BINARY;
      std::vector<char*> argv{binary.data()};
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(binary.c_str(), argv.data());
      _exit(127);
    }
  }
  ~Dockside() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  std::string Out() const { return Read(out_); }
  std::string Err() const { return Read(err_); }
  // Waits until the output holds `text`; false when `seconds` passed or the run ended.
  bool WaitFor(const std::string& text, double seconds = 30) {
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < end) {
      if (Out().find(text) != std::string::npos) return true;
      if (Ended()) return Out().find(text) != std::string::npos;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  void Signal(int signal) const { kill(pid_, signal); }
  // The exit status once it has ended by itself (-1: still running after `seconds`, or
  // killed by a signal).
  int Wait(double seconds = 30) {
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (!Ended() && Clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return Ended() && WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
  }

 private:
  bool Ended() {
    if (pid_ <= 0) return true;
    if (waitpid(pid_, &status_, WNOHANG) == 0) return false;
    pid_ = -1;
    return true;
  }
  fs::path out_, err_;
  pid_t pid_ = -1;
  int status_ = 0;
};

// xdotool on the window named `window`, waiting for it to end.
bool Xdo(const std::string& window, const std::string& what) {
  const std::string command =
      "xdotool search --sync --name '^" + window + "$' " + what + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

class EditorWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!test::Xvfb::Installed() || !Installed("xdotool"))
      GTEST_SKIP() << "Xvfb or xdotool is not installed (scripts/setup adds them)";
    xvfb_ = std::make_unique<test::Xvfb>();
    ASSERT_TRUE(xvfb_->Running()) << xvfb_->Error();
    display_ = std::make_unique<test::ScopedEnv>("DISPLAY", xvfb_->Display().c_str());
    wayland_ = std::make_unique<test::ScopedEnv>("WAYLAND_DISPLAY", nullptr);
    audio_ = std::make_unique<test::ScopedEnv>("SDL_AUDIODRIVER", "dummy");
    dir_ = fs::temp_directory_path() /
           ("dockside-edit-window-" + std::to_string(getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    if (!dir_.empty()) fs::remove_all(dir_);
  }
  int Sim(const std::vector<std::string>& args, std::string& err) {
    std::ostringstream out, e;
    std::vector<std::string> all = {"sim"};
    all.insert(all.end(), args.begin(), args.end());
    const int status = app::Main(all, out, e);
    err = e.str();
    return status;
  }

  std::unique_ptr<test::Xvfb> xvfb_;
  std::unique_ptr<test::ScopedEnv> display_, wayland_, audio_;
  fs::path dir_;
};

TEST_F(EditorWindow, SigintAndSigtermCloseTheWindowKeepingTheRecordingAndTheUnsavedLevel) {
  {
    SCOPED_TRACE("play --record, sent SIGINT as a background job of a script");
    const fs::path run = dir_ / "run.json", report = dir_ / "report.json";
    Dockside play(dir_, "play",
                  {"--seed", "3", "--data-dir", (dir_ / "data").string(), "play", "--level",
                   (kContent / "levels" / "level_002.json").string(), "--record", run.string(),
                   "--report", report.string()},
                  true);
    ASSERT_TRUE(play.WaitFor("recorded in a window")) << play.Out() << play.Err();
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    play.Signal(SIGINT);
    EXPECT_EQ(play.Wait(), 0) << play.Out() << play.Err();
    EXPECT_NE(play.Out().find("wrote " + run.string()), std::string::npos) << play.Out();
    const json scenario = json::parse(Read(run), nullptr, false);
    ASSERT_TRUE(scenario.is_object()) << Read(run);
    EXPECT_GT(scenario["until"]["frames"].get<int>(), 0);
    std::string err;
    EXPECT_EQ(Sim({run.string(), "--expect", report.string()}, err), 0) << err;
  }
  {
    SCOPED_TRACE("edit, sent SIGTERM with a change unsaved");
    const fs::path level = dir_ / "unsaved.json";
    Dockside edit(dir_, "edit", {"--data-dir", (dir_ / "data").string(), "edit", level.string()});
    const std::string window = "Dockside editor: unsaved.json";
    ASSERT_TRUE(Xdo(window, "windowfocus --sync %1 mousemove --window %1 270 450 key 4"))
        << edit.Err();
    ASSERT_TRUE(edit.WaitFor("placed Boat_4_Seat_1")) << edit.Out() << edit.Err();
    edit.Signal(SIGTERM);
    EXPECT_EQ(edit.Wait(), 0) << edit.Out() << edit.Err();
    EXPECT_NE(edit.Out().find("closed by SIGTERM"), std::string::npos) << edit.Out();
    EXPECT_NE(edit.Out().find("not saved; the changes are kept in"), std::string::npos)
        << edit.Out();
    EXPECT_FALSE(fs::exists(level));
    EXPECT_NE(Read(level.string() + ".autosave").find("Boat_4_Seat_1"), std::string::npos);
  }
}

// Where and when a player would tap each boat of `taps` on the board of `seed`: the
// answer played headless at 60 frames a second, each boat's screen point and run time
// noted as it is tapped.
struct Tap {
  std::string boat;
  engine::Vec3 screen;
  double at;
};
std::vector<Tap> TapsOf(const fs::path& level, uint64_t seed,
                        const std::vector<std::string>& taps) {
  app::LevelSession board(kContent, seed);
  EXPECT_TRUE(board.Load({level.string(), Read(level)}).empty());
  board.SetView({540, 960});
  app::SolutionPlayer player(taps, 60);
  std::vector<Tap> out;
  for (int frame = 0; frame < 60 * 120; ++frame) {
    const size_t before = player.Tapped();
    if (!player.Step(board, 1.0 / 60)) break;
    if (player.Tapped() > before) {
      const std::string& name = taps[before];
      engine::GameObject* boat = board.World().Find(name);
      engine::Camera* camera = engine::Camera::Main(board.World());
      if (boat && camera)
        out.push_back(
            {name, camera->WorldToScreenPoint(boat->GetTransform().Position()), board.RunTime()});
    }
    board.Frame(1.0 / 60);
  }
  EXPECT_TRUE(player.Done() && !player.Fault()) << player.Progress();
  return out;
}

TEST_F(EditorWindow, ANewUserBuildsALevelChecksSolvesSavesPlaysRecordsAndReplaysIt) {
  const fs::path level = dir_ / "harbour.json";
  const fs::path shots = dir_ / "data" / "screenshots";
  const std::string window = "Dockside editor: harbour.json";
  std::vector<std::string> answer;
  uint64_t seed = 0;
  {
    Dockside edit(dir_, "edit", {"--data-dir", (dir_ / "data").string(), "edit", level.string()});
    ASSERT_TRUE(edit.WaitFor("the level has no boats")) << edit.Out() << edit.Err();
    ASSERT_TRUE(Xdo(window, "windowfocus --sync %1")) << edit.Err();
    // Each key acts at the ground under the pointer; the output says what it did.
    size_t said = 0;
    auto key = [&](int x, int y, const std::string& keys, const std::string& expect) {
      SCOPED_TRACE(keys + " at " + std::to_string(x) + "," + std::to_string(y));
      ASSERT_TRUE(Xdo(window, "mousemove --window %1 " + std::to_string(x) + " " +
                                  std::to_string(y) + " key --delay 120 " + keys));
      ASSERT_TRUE(edit.WaitFor(expect, 20)) << edit.Out().substr(said);
      said = edit.Out().size();
    };
    // Three boats facing the docks (two quarter turns each; the middle one of a second
    // colour group), a basement with a fourth boat in it, and a container turned and
    // scaled.
    key(150, 450, "4 r r", "turned Boat_4_Seat_1");
    key(270, 450, "6 r r g", "regrouped Boat_6_Seat_1");
    key(390, 450, "8 r r", "turned Boat_8_Seat_1");
    key(270, 600, "b", "added Basement_1");
    key(270, 740, "4 r r p", "put Boat_4_Seat_2 in Basement_1");
    key(150, 770, "c equal r", "turned Container_1");
    key(0, 0, "period comma", "runs of 1 to below 4 (Min 1, Max 4)");
    EXPECT_NE(edit.Out().find("added Container_1"), std::string::npos);
    EXPECT_NE(edit.Out().find("scaled up Container_1 to 1.25"), std::string::npos);

    // Checked: a boat moved onto another is a fault pointing at them; undone, it clears.
    ASSERT_TRUE(Xdo(window, "mousemove --window %1 270 450 click 1"));
    ASSERT_TRUE(edit.WaitFor("selected Boat_6_Seat_1")) << edit.Out();
    key(150, 450, "m", "stand at one spot");
    const std::string broken = edit.Out();
    EXPECT_NE(broken.find("  fault at /Children/"), std::string::npos) << broken;
    key(150, 450, "F12", "wrote " + (shots / "editor-1.png").string());
    key(0, 0, "u", "undone");
    ASSERT_TRUE(edit.WaitFor("dockside edit: undone\ndockside edit: no faults")) << edit.Out();

    // Solved: the verdict, then the answer played on the board to the end.
    key(0, 0, "v", "solving seeds 1 to 10");
    ASSERT_TRUE(edit.WaitFor("winnable for", 120)) << edit.Out();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    key(0, 0, "F12", "wrote " + (shots / "editor-2.png").string());
    ASSERT_TRUE(edit.WaitFor("solution played: 4 taps, board cleared", 120)) << edit.Out();
    const std::string out = edit.Out();
    EXPECT_NE(out.find("winnable for 10 of 10 seeds"), std::string::npos) << out;
    const size_t line = out.find("solution (seed ");
    ASSERT_NE(line, std::string::npos) << out;
    std::istringstream words(out.substr(line + 15, out.find('\n', line) - line - 15));
    std::string word;
    words >> seed;
    words >> word;  // "):"
    while (words >> word) answer.push_back(word);
    EXPECT_EQ(answer.size(), 4u) << out.substr(line);

    // Saved and closed: the file is the level, the autosave gone.
    key(0, 0, "s", "saved " + level.string());
    ASSERT_TRUE(Xdo(window, "key Escape"));
    EXPECT_EQ(edit.Wait(), 0) << edit.Out() << edit.Err();
    EXPECT_FALSE(fs::exists(level.string() + ".autosave"));
    for (const char* shot : {"editor-1.png", "editor-2.png"})
      EXPECT_GT(fs::file_size(shots / shot), 10000u) << shot;
    // Kept for docs/editor.md when asked: DOCKSIDE_EDITOR_SHOTS=docs/editor
    if (const char* keep = std::getenv("DOCKSIDE_EDITOR_SHOTS"))
      for (const char* shot : {"editor-1.png", "editor-2.png"})
        fs::copy_file(shots / shot, fs::path(keep) / shot, fs::copy_options::overwrite_existing);
  }
  const json saved = json::parse(Read(level), nullptr, false);
  ASSERT_TRUE(saved.is_object());
  EXPECT_EQ(saved["Children"].size(), 6u) << saved.dump(1);
  {
    std::ostringstream out, err;
    EXPECT_EQ(app::Main({"check-level", level.string()}, out, err), 0) << out.str() << err.str();
  }

  // Played in the game's window and recorded: the boats tapped where and about when the
  // answer taps them.
  ASSERT_GT(seed, 0u);
  const std::vector<Tap> taps = TapsOf(level, seed, answer);
  ASSERT_EQ(taps.size(), answer.size());
  const fs::path run = dir_ / "run.json", report = dir_ / "report.json";
  {
    Dockside play(
        dir_, "play",
        {"--seed", std::to_string(seed), "--data-dir", (dir_ / "data").string(), "play", "--level",
         level.string(), "--record", run.string(), "--report", report.string()});
    ASSERT_TRUE(play.WaitFor("recorded in a window")) << play.Out() << play.Err();
    const auto start = Clock::now();
    for (const Tap& tap : taps) {
      // A second late: the window's frames come as they come.
      std::this_thread::sleep_until(start + std::chrono::duration_cast<Clock::duration>(
                                                std::chrono::duration<double>(tap.at + 1.0)));
      ASSERT_TRUE(Xdo("Dockside", "mousemove --window %1 " + std::to_string(int(tap.screen.x)) +
                                      " " + std::to_string(int(tap.screen.y)) + " click 1"));
    }
    std::this_thread::sleep_for(std::chrono::seconds(8));
    ASSERT_TRUE(Xdo("Dockside", "key Escape"));
    EXPECT_EQ(play.Wait(), 0) << play.Out() << play.Err();
  }
  const json recorded = json::parse(Read(report), nullptr, false);
  ASSERT_TRUE(recorded.is_object()) << Read(report);
  size_t sailed = 0;
  for (const json& e : recorded["timeline"]) sailed += e["event"] == "OnFirstMoveAction";
  EXPECT_EQ(sailed, answer.size()) << "every boat the player clicked sailed";
  // Cleared, as the answer clears it: no passenger waits, no boat is left on the board.
  EXPECT_TRUE(recorded["queue"].empty()) << recorded["queue"].dump();
  for (const json& boat : recorded["boats"]) EXPECT_FALSE(boat["active"]) << boat.dump();

  // Replayed headless: the same report, frame for frame.
  std::string err;
  EXPECT_EQ(Sim({run.string(), "--expect", report.string()}, err), 0) << err;
}

}  // namespace

namespace {

// Misuse is told before any window opens.
TEST(PlayRecordReport, AReportWithoutARecordingIsMisuse) {
  struct Case {
    std::vector<std::string> args;
    const char* said;
  };
  const Case cases[] = {
      {{"play", "--report", "r.json"}, "--report writes the report of a recorded run"},
      {{"play", "--replay", "a.json", "--report", "r.json"},
       "--report writes the report of a recorded run"},
      {{"play", "--record", "a.json", "--report"}, "unknown argument '--report'"},
  };
  for (const Case& c : cases) {
    std::ostringstream out, err;
    EXPECT_EQ(app::Main(c.args, out, err), 2) << err.str();
    EXPECT_NE(err.str().find(c.said), std::string::npos) << err.str();
  }
}

}  // namespace
