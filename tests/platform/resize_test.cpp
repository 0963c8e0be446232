// A game window whose size changes (made smaller, larger, turned to landscape, full
// screen by F11 and back) shows, after each change, what a window opened at that size
// shows: the picture the X server holds, taken after each change, against a fresh
// window's, with tools/compare-png. Real windows under a private Xvfb, resized from
// outside as a desktop does it (xdotool).

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/commands.h"
#include "app/window_scene.h"
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/world.h"
#include "platform/png_io.h"
#include "x_client.h"
#include "xvfb.h"

namespace {

namespace fs = std::filesystem;

// Runs `step` in every frame of the game until it answers false.
class Script : public engine::Component {
 public:
  std::function<bool()> step;

 protected:
  void Update() override {
    if (step && !step()) step = nullptr;
  }
};

// Frames to let a window settle on a new size before its picture is taken: the game
// learns of the size, draws, and draws again into the driver's buffers of that size.
constexpr int kSettleFrames = 12;
// Frames a change may take to reach the server before the run gives up.
constexpr int kMostWaitFrames = 600;
// The share of a window's pixels that may differ from a fresh window's.
constexpr double kMostDifferingShare = 0.002;

class Resize : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!test::Xvfb::Installed()) GTEST_SKIP() << "Xvfb is not installed (scripts/setup adds it)";
    if (std::system("command -v xdotool > /dev/null") != 0)
      GTEST_SKIP() << "xdotool is not installed (scripts/setup adds it)";
    // Tall enough for the tallest window below; full screen is this size.
    xvfb_ = std::make_unique<test::Xvfb>("1600x1400x24");
    ASSERT_TRUE(xvfb_->Running()) << xvfb_->Error();
    display_ = std::make_unique<test::ScopedEnv>("DISPLAY", xvfb_->Display().c_str());
    wayland_ = std::make_unique<test::ScopedEnv>("WAYLAND_DISPLAY", nullptr);
    software_ = std::make_unique<test::ScopedEnv>("LIBGL_ALWAYS_SOFTWARE", "1");
    x_ = std::make_unique<test::XClient>(xvfb_->Display());
    ASSERT_TRUE(x_->Connected());
    dir_ = fs::temp_directory_path() / ("dockside-resize-" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    app::SetWindowSceneBuilder({});
    x_.reset();
    if (!dir_.empty()) fs::remove_all(dir_);
  }

  // The game in a window on level_005 with its clock stopped (every window then shows
  // the same board), `step` run each frame with the window's id (0 until it is up)
  // until it answers false; then the window is closed.
  void Play(std::vector<std::string> window, std::function<bool(unsigned long)> step) {
    test::XClient* x = x_.get();
    app::SetWindowSceneBuilder([x, step](engine::World& world, const app::WindowSceneContext& c) {
      app::WindowSceneContext context = c;
      context.skipStartup = true;
      app::WindowSceneResult built = app::BuildGameScenes(world, context);
      world.GetClock().SetTimeScale(0);
      engine::GameObject& object = world.CreateObject("Script");
      world.DontDestroyOnLoad(object);
      object.AddComponent<Script>().step = [x, step, id = 0ul]() mutable {
        if (!id) id = x->FindWindow("Dockside");
        if (step(id)) return true;
        x->Close(id);
        return false;
      };
      return built;
    });
    std::vector<std::string> args = {
        "--data-dir", (dir_ / "data").string(), "--seed", "7", "--frames", "4000"};
    args.insert(args.end(), window.begin(), window.end());
    for (const char* word : {"play", "--level", DOCKSIDE_CONTENT_DIR "/levels/level_005.json"})
      args.push_back(word);
    std::ostringstream out, err;
    EXPECT_EQ(app::Main(args, out, err), 0) << err.str();
  }

  // What the server shows in a fresh window of `width` x `height`, once it has settled.
  platform::Image FreshWindow(int width, int height) {
    platform::Image shown;
    int frames = 0;
    Play({"--window", std::to_string(width) + "x" + std::to_string(height)}, [&](unsigned long id) {
      int w = 0, h = 0;
      if (!id || !x_->Size(id, w, h) || w != width || h != height) return true;
      if (++frames < kSettleFrames) return true;
      shown = x_->Shown(id);
      return false;
    });
    return shown;
  }

  // What tools/compare-png says of `a` and `b`, kept as PNGs by that name, and how
  // many pixels it finds different beyond its tolerance (-1: it could not tell).
  std::pair<int, std::string> Compared(const std::string& name, const platform::Image& a,
                                       const platform::Image& b) {
    const fs::path pa = dir_ / (name + "-resized.png"), pb = dir_ / (name + "-fresh.png");
    EXPECT_EQ(platform::WritePng(pa, a), std::nullopt);
    EXPECT_EQ(platform::WritePng(pb, b), std::nullopt);
    if (const char* keep = std::getenv("DOCKSIDE_SHOTS_DIR")) {
      fs::copy_file(pa, fs::path(keep) / pa.filename(), fs::copy_options::overwrite_existing);
      fs::copy_file(pb, fs::path(keep) / pb.filename(), fs::copy_options::overwrite_existing);
    }
    const std::string command =
        "python3 " DOCKSIDE_TOOLS_DIR "/compare-png " + pa.string() + " " + pb.string() + " 2>&1";
    std::string said;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return {-1, "compare-png did not start"};
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe)) said += buffer;
    pclose(pipe);
    // "WxH: N of T pixels differ (P%), B by more than 8 in a channel; ..."
    const size_t comma = said.find("), ");
    if (comma == std::string::npos) return {-1, said};
    return {std::atoi(said.c_str() + comma + 3), said};
  }

  std::unique_ptr<test::Xvfb> xvfb_;
  std::unique_ptr<test::ScopedEnv> display_, wayland_, software_;
  std::unique_ptr<test::XClient> x_;
  fs::path dir_;
};

TEST_F(Resize, EachNewSizeShowsWhatAFreshWindowOfThatSizeShows) {
  int screenW = 0, screenH = 0;
  x_->ScreenSize(screenW, screenH);
  test::FullScreenKeeper keeper(xvfb_->Display());
  ASSERT_TRUE(keeper.Running());
  struct Change {
    const char* name;
    std::string command;  // xdotool's arguments; %w is the window
    int width, height;    // what the window is once it took
    platform::Image shown;
  };
  std::vector<Change> changes = {
      {"smaller", "windowsize %w 360 640", 360, 640, {}},
      {"larger", "windowsize %w 720 1280", 720, 1280, {}},
      {"landscape", "windowsize %w 960 540", 960, 540, {}},
      // Without a window manager the keys go to the window under the pointer.
      {"full-screen", "mousemove --window %w 40 40 key F11", screenW, screenH, {}},
      {"back-from-full-screen", "mousemove --window %w 40 40 key F11", 960, 540, {}},
  };
  size_t next = 0;
  int waited = 0, settled = 0;
  bool started = false, asked = false;
  Play({}, [&](unsigned long id) {
    if (!id) return true;
    auto xdotool = [&](std::string command) {
      for (size_t at; (at = command.find("%w")) != std::string::npos;)
        command.replace(at, 2, std::to_string(id));
      EXPECT_EQ(std::system(("xdotool " + command).c_str()), 0) << command;
    };
    if (!started) {
      if (++waited < kSettleFrames) return true;
      xdotool("windowmove %w 0 0");  // the larger sizes then stay on the screen
      started = true;
    }
    Change& change = changes[next];
    if (!asked) {
      xdotool(change.command);
      asked = true;
      waited = settled = 0;
      return true;
    }
    int w = 0, h = 0;
    if (!x_->Size(id, w, h) || w != change.width || h != change.height) {
      if (++waited < kMostWaitFrames) return true;
      ADD_FAILURE() << change.name << ": the window stayed " << w << "x" << h;
      return false;
    }
    if (++settled < kSettleFrames) return true;
    change.shown = x_->Shown(id);
    asked = false;
    return ++next < changes.size();
  });
  ASSERT_EQ(next, changes.size()) << "the run ended before every change was made";

  std::map<std::pair<int, int>, platform::Image> fresh;
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    ASSERT_EQ(change.shown.width, change.width);
    ASSERT_EQ(change.shown.height, change.height);
    platform::Image& of = fresh[{change.width, change.height}];
    if (of.Empty()) of = FreshWindow(change.width, change.height);
    ASSERT_EQ(of.width, change.width);
    // Two fresh windows differ in a passenger or two (the queue's last colour is not
    // the same from run to run); a picture kept from another size differs in most.
    const auto [beyond, said] = Compared(change.name, change.shown, of);
    EXPECT_GE(beyond, 0) << said;
    EXPECT_LE(beyond, kMostDifferingShare * change.width * change.height) << said;
  }
}

}  // namespace
