// A new player's road through the game in the real window under a private Xvfb,
// with real pointer events from xdotool: the start-up bar, the tutorial won with
// the hand's boats, continue, level 2, a booster, quit, and a second start at
// the stored level. (Running out of space with real clicks, the revive offer and
// its rewarded ad are not on this road yet; the screens test presses the revive
// popup's buttons in the window.)
//
// The player looks at the world to see what the screen shows (which popup is up,
// where a boat is drawn) and clicks there as a person would.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Boat/BoatBehaviour.h"
#include "Boat/BoatConfiguration.h"
#include "Configuration/GroupManager.h"
#include "GameController.h"
#include "Level/LevelController.h"
#include "Loading/Loading.h"
#include "NPC/NpcConfiguration.h"
#include "Storage/Db.h"
#include "Storage/LocalDb.h"
#include "Tutorial/FirstTutorial.h"
#include "UI/LevelPopups.h"
#include "UI/UIBooster.h"
#include "UI/UIShowSlotPopup.h"
#include "app/commands.h"
#include "app/window_scene.h"
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/physics/camera.h"
#include "engine/render/renderers.h"
#include "engine/transform.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_graphics.h"
#include "engine/ui/ui_system.h"
#include "engine/world.h"
#include "sdk/ads/desktop_ad_network.h"
#include "xvfb.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

bool XdotoolInstalled() {
  return std::system("command -v xdotool >/dev/null 2>&1") == 0;
}

// One xdotool command at a time, in the background, so the game keeps drawing.
class Xdotool {
 public:
  ~Xdotool() { Wait(); }
  bool Busy() {
    if (pid_ <= 0) return false;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == 0) return true;
    pid_ = -1;
    return false;
  }
  void Run(std::vector<std::string> args) {
    Wait();
    pid_ = fork();
    if (pid_ == 0) {
      std::vector<char*> argv;
      static std::string name = "xdotool";
      argv.push_back(name.data());
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execvp("xdotool", argv.data());
      _exit(127);
    }
  }
  // A click at window pixel (x, y) of the game's window.
  void Click(engine::Vec2 at) {
    Run({"search", "--name", "^Dockside$", "mousemove", "--window", "%1",
         std::to_string(static_cast<int>(at.x)), std::to_string(static_cast<int>(at.y)), "click",
         "1"});
  }
  void Key(const std::string& key) {
    Run({"search", "--name", "^Dockside$", "windowfocus", "--sync", "%1", "key", key});
  }

 private:
  void Wait() {
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  pid_t pid_ = -1;
};

struct Road {
  float startupBarMax = -1;
  bool tutorialHandSeen = false;
  bool tutorialWon = false;
  int levelReached = 0;
  bool boosterUsed = false;
  bool barLocked = false;
  // Out of space and the revive are not on the window road yet (see the report).
  bool outOfSpace = false;
  bool reviveOffered = false;
  bool revived = false;
  bool quit = false;
  std::vector<std::string> steps;
};

std::optional<engine::Vec2> Drawn(engine::World& world, const std::string& name) {
  for (const engine::UiPlacement& p : engine::Ui(world).Layout({540, 960}))
    if (p.graphic->Owner().Name() == name && p.graphic->raycastTarget) return p.min + p.size * 0.5f;
  return std::nullopt;
}

bool Shown(engine::World& world, const char* panel) {
  engine::GameObject* object = world.Find(panel);
  return object && object->ActiveInHierarchy();
}

// The player: one look at the screen and at most one click per beat.
class Player : public engine::Component {
 public:
  Road* road = nullptr;
  Xdotool* xdo = nullptr;

 protected:
  void Update() override {
    engine::World& world = GetWorld();
    if (auto* startup = world.FindComponent<LoadingScene>(); startup && startup->_progressSlider)
      road->startupBarMax = std::max(road->startupBarMax, startup->_progressSlider->Value());
    if (xdo->Busy() || Clock::now() < next_) return;
    next_ = Clock::now() + std::chrono::milliseconds(150);
    LevelController* level = world.FindComponent<LevelController>();
    if (!level || level->IsReloading()) return;
    Look(world, *level);
  }

 private:
  void Note(const std::string& step) {
    if (road->steps.empty() || road->steps.back() != step) road->steps.push_back(step);
  }
  void Press(engine::World& world, const char* button) {
    if (auto at = Drawn(world, button)) xdo->Click(*at);
  }
  void ClickBoat(engine::World& world, BoatBehaviour& boat) {
    engine::Camera* camera = engine::Camera::Main(world);
    if (!camera) return;
    const engine::Vec3 p = camera->WorldToScreenPoint(boat.GetTransform().Position());
    xdo->Click({p.x, p.y});
  }
  std::vector<BoatBehaviour*> Waiting(LevelController& level) {
    std::vector<BoatBehaviour*> boats;
    if (GroupManager* groups = level.Groups())
      for (const Group& group : groups->Groups())
        for (BoatConfiguration* config : group.Objects())
          if (auto* b = config->Owner().GetComponent<BoatBehaviour>())
            if (b->Owner().ActiveInHierarchy() && b->CanMoving() && !b->IsMovingToDestination())
              boats.push_back(b);
    return boats;
  }

  void Look(engine::World& world, LevelController& level) {
    const int stored = Storage::Db::storage ? Storage::Db::storage->USER_INFO().level : 0;
    road->levelReached = std::max(road->levelReached, stored);
    // An ad on screen: watched until it may be closed (a rewarded one has then granted
    // its reward), then closed.
    if (const sdk::ads::FullScreenAdView* ad = sdk::ads::AdNetwork(world).ShownView()) {
      const engine::UiText* caption = ad->closeCaption.Get();
      if (caption && caption->text == "Close") {
        Note("ad closed");
        Press(world, "Close");
      }
      return;
    }
    if (Shown(world, "WinPopup")) {
      if (stored == 1) road->tutorialWon = true;
      Note("won");
      Press(world, "continue");
      return;
    }
    if (Shown(world, "RevivePopup")) {
      road->reviveOffered = true;
      Note("revive offered");
      Press(world, "watch");
      return;
    }
    if (Shown(world, "LosePopup")) {
      Note("lost");
      return;
    }
    if (road->reviveOffered && !road->revived) {
      road->revived = true;
      Note("revived");
      // The road ends here: quit, and the next start must open at the stored level.
      road->quit = true;
      xdo->Key("Escape");
      return;
    }
    if (stored == 1) {
      if (auto* tutorial = world.FindComponent<FirstTutorial>()) {
        road->tutorialHandSeen |= tutorial->_hand && tutorial->_hand->Owner().ActiveInHierarchy();
        Note("tutorial");
        // The hand's boat first, then whatever still waits.
        for (BoatBehaviour* boat : tutorial->_boats)
          if (boat->CanMoving() && !boat->IsMovingToDestination()) return ClickBoat(world, *boat);
      }
      std::vector<BoatBehaviour*> boats = Waiting(level);
      if (!boats.empty()) ClickBoat(world, *boats[turn_++ % boats.size()]);
      return;
    }
    Note("level " + std::to_string(stored));
    if (!road->boosterUsed) {
      road->boosterUsed = true;
      Note("shuffle");
      Press(world, "shuffle");
      return;
    }
    if (UIBooster* bar = world.FindComponent<UIBooster>();
        bar && !bar->_buttons.empty() && !bar->_buttons[0]->interactable && !road->quit) {
      // The bar's lock shows the booster went through: the road ends here.
      road->barLocked = true;
      road->quit = true;
      Note("quit");
      xdo->Key("Escape");
      return;
    }
    if (!road->outOfSpace) return;
    // Boats of another colour than the head's passenger, to fill the docks.
    GameController* queue = world.FindComponent<GameController>();
    TargetColorSO* head =
        queue && !queue->ListNpc.empty() ? queue->ListNpc.front()->ColorSO : nullptr;
    for (BoatBehaviour* boat : Waiting(level)) {
      auto* config = boat->Owner().GetComponent<BoatConfiguration>();
      if (config && config->Color != head) return ClickBoat(world, *boat);
    }
  }

  Clock::time_point next_ = Clock::now();
  size_t turn_ = 0;
};

class PlayersRoad : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!test::Xvfb::Installed() || !XdotoolInstalled())
      GTEST_SKIP() << "Xvfb or xdotool is not installed (scripts/setup adds them)";
    xvfb_ = std::make_unique<test::Xvfb>();
    ASSERT_TRUE(xvfb_->Running()) << xvfb_->Error();
    display_ = std::make_unique<test::ScopedEnv>("DISPLAY", xvfb_->Display().c_str());
    wayland_ = std::make_unique<test::ScopedEnv>("WAYLAND_DISPLAY", nullptr);
    audio_ = std::make_unique<test::ScopedEnv>("SDL_AUDIODRIVER", "dummy");
    dir_ = fs::temp_directory_path() / ("dockside-road-" + std::to_string(getpid()));
    fs::create_directories(dir_ / "data");
    // A rewarded ad the player may close after two seconds instead of fifteen.
    std::ofstream(dir_ / "data" / "settings.json") << R"({"ads.network.rewarded.watch_s": 2})";
  }
  void TearDown() override {
    app::SetWindowSceneBuilder({});
    if (!dir_.empty()) fs::remove_all(dir_);
  }
  // `play` in a real window until the player quits or `frames` have gone by.
  int Play(Road& road, int frames) {
    Xdotool xdo;
    app::SetWindowSceneBuilder([&](engine::World& world, const app::WindowSceneContext& c) {
      app::WindowSceneResult built = app::BuildGameScenes(world, c);
      engine::GameObject& object = world.CreateObject("Player");
      world.DontDestroyOnLoad(object);
      auto& player = object.AddComponent<Player>();
      player.road = &road;
      player.xdo = &xdo;
      return built;
    });
    std::ostringstream out, err;
    const int status = app::Main(
        {"--data-dir", (dir_ / "data").string(), "play", "--frames", std::to_string(frames)}, out,
        err);
    EXPECT_EQ(status, 0) << err.str();
    return status;
  }

  std::unique_ptr<test::Xvfb> xvfb_;
  std::unique_ptr<test::ScopedEnv> display_, wayland_, audio_;
  fs::path dir_;
};

TEST_F(PlayersRoad, ANewPlayerWinsTheTutorialUsesABoosterQuitsAndComesBack) {
  Road road;
  Play(road, 1500);
  std::string steps;
  for (const std::string& s : road.steps) steps += s + " > ";
  SCOPED_TRACE(steps);
  EXPECT_NEAR(road.startupBarMax, 0.9f, 0.02f) << "the start-up bar ends at 0.9";
  EXPECT_TRUE(road.tutorialHandSeen);
  EXPECT_TRUE(road.tutorialWon);
  EXPECT_GE(road.levelReached, 2);
  EXPECT_TRUE(road.boosterUsed);
  EXPECT_TRUE(road.barLocked) << "the shuffle booster went through and locked the bar";
  ASSERT_TRUE(road.quit) << "the player quit with Escape";

  // Started again: the stored level opens, past the tutorial.
  Road second;
  Play(second, 240);
  EXPECT_EQ(second.levelReached, 2);
  EXPECT_FALSE(second.tutorialHandSeen);
}

}  // namespace
