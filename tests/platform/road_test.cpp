// A new player's road through the game in the real window under a private Xvfb,
// with real pointer events from xdotool: the start-up bar, the tutorial won with
// the hand's boats, continue, level 2, a booster, out of space with the docks full,
// the revive offer, its rewarded ad watched on the desktop network's full-screen
// view and closed with a click once it may be, the level won, quit, and a second
// start at the stored level. The content is the game's own with a level 2 of five
// one-colour boats, so four of them fill the docks whatever the shuffle drew.
//
// The player looks at the world to see what the screen shows (which popup is up,
// where a boat is drawn) and clicks there as a person would. Each step of the road
// leaves a picture (DOCKSIDE_SHOTS_DIR keeps them: docs/road/ came from there).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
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
#include "engine/capture/frame_capture.h"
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
#include "support/five_colours_content.h"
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
  bool comeBack = false;  // the second start: look at the stored level, take its picture, quit
  fs::path shots;
  float startupBarMax = -1;
  bool tutorialHandSeen = false;
  bool tutorialWon = false;
  int levelReached = 0;
  int firstLevel = 0;  // the level the run opened on
  bool boosterUsed = false;
  bool barLocked = false;
  int docked = 0;  // boats sent to fill the docks (a boat clicked again counts once)
  bool reviveOffered = false;
  bool waitingCountChecked = false;
  bool waitingCountCoversHead = false;
  bool rewardedAdShown = false;
  bool rewardedAdClosedByClick = false;
  bool revived = false;
  bool won = false;
  bool quit = false;
  bool escapeSent = false;
  int frames = 0;
  bool pausedByEscape = false;  // Esc opened the pause panel, whose quit then closed the game
  std::vector<std::string> titleFaults;  // a title that did not name the level shown
  std::vector<std::string> steps;
};

std::optional<engine::Vec2> Drawn(engine::World& world, const std::string& name) {
  for (const engine::UiPlacement& p : engine::Ui(world).Layout({540, 960}))
    if (p.graphic->Owner().Name() == name && p.graphic->raycastTarget) return p.min + p.size * 0.5f;
  return std::nullopt;
}

std::optional<engine::Vec2> DrawnAt(engine::World& world, const engine::GameObject& object) {
  for (const engine::UiPlacement& p : engine::Ui(world).Layout({540, 960}))
    if (&p.graphic->Owner() == &object && p.graphic->raycastTarget) return p.min + p.size * 0.5f;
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
    ++road->frames;
    if (auto* startup = world.FindComponent<LoadingScene>(); startup && startup->_progressSlider) {
      const float value = startup->_progressSlider->Value();
      road->startupBarMax = std::max(road->startupBarMax, value);
      if (value > 0.5f) Shot(world, "01-startup");
    }
    if (xdo->Busy() || Clock::now() < next_) return;
    next_ = Clock::now() + std::chrono::milliseconds(150);
    if (WatchAd(world)) return;
    LevelController* level = world.FindComponent<LevelController>();
    if (!level || level->IsReloading()) return;
    CheckTitle(world, *level);
    if (road->comeBack) return ComeBack(world, *level);
    Look(world, *level);
  }

 private:
  void Note(const std::string& step) {
    if (road->steps.empty() || road->steps.back() != step) road->steps.push_back(step);
  }
  // One picture per step of the road, of the next frame drawn.
  void Shot(engine::World& world, const std::string& name) {
    if (!taken_.insert(name).second) return;
    engine::Capture(world).Request(road->shots / (name + ".png"));
  }
  // Whether `what` has been on screen for a few beats: popups grow in, and the
  // player reads before pressing.
  bool Settled(const std::string& what, int beats = 4) { return ++seen_[what] > beats; }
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
  void CheckTitle(engine::World& world, LevelController& level) {
    engine::GameObject* title = world.Find("TitleText");
    auto* text = title ? title->GetComponent<engine::UiText>() : nullptr;
    const std::string want = "Level " + std::to_string(level.CurrentLevel());
    if (text && text->text != want && road->titleFaults.size() < 5)
      road->titleFaults.push_back("'" + text->text + "' over level " +
                                  std::to_string(level.CurrentLevel()));
  }

  // With the queue at rest: whether the waiting count's text, as drawn, covers the
  // head passenger (its body from feet to head).
  void CheckWaitingCount(engine::World& world) {
    engine::Camera* camera = engine::Camera::Main(world);
    GameController* queue = world.FindComponent<GameController>();
    if (!camera || !queue || queue->ListNpc.empty() || !queue->_waitingAmount) return;
    const engine::TextMesh& count = *queue->_waitingAmount;
    const engine::Vec3 at = count.GetTransform().Position() + count.offset;
    const engine::Vec3 low = camera->WorldToScreenPoint(at - engine::Vec3(0, count.height / 2, 0));
    const engine::Vec3 high = camera->WorldToScreenPoint(at + engine::Vec3(0, count.height / 2, 0));
    const float h = std::abs(low.y - high.y);
    const float w = h * 0.6f * static_cast<float>(std::max<size_t>(count.text.size(), 1));
    const engine::Vec3 centre = (low + high) * 0.5f;
    const engine::Vec3 feet = queue->ListNpc.front()->GetTransform().Position();
    road->waitingCountChecked = true;
    for (float up = 0; up <= 1.0f; up += 0.25f) {
      const engine::Vec3 p = camera->WorldToScreenPoint(feet + engine::Vec3(0, up, 0));
      if (std::abs(p.x - centre.x) < w / 2 && std::abs(p.y - centre.y) < h / 2)
        road->waitingCountCoversHead = true;
    }
  }

  // A full-screen ad of the desktop network: watched until its close button says it
  // may be closed, then closed with a click on that button.
  bool WatchAd(engine::World& world) {
    auto* network = world.GetSystem<sdk::ads::DesktopAdNetwork>();
    if (!network || !network->Showing()) return false;
    const sdk::ads::FullScreenAdView* view = network->ShownView();
    const bool rewarded = *network->Showing() == sdk::ads::AdFormat::Rewarded;
    if (rewarded && road->reviveOffered) {
      road->rewardedAdShown = true;
      Note("rewarded ad");
      if (Settled("ad")) Shot(world, "07-rewarded-ad");
    }
    engine::UiText* caption = view ? view->closeCaption.Get() : nullptr;
    engine::UiButton* close = view ? view->close.Get() : nullptr;
    if (!caption || !close || caption->text != "Close" || !close->Owner().ActiveInHierarchy())
      return true;
    if (auto at = DrawnAt(world, close->Owner())) {
      if (rewarded && road->reviveOffered) road->rewardedAdClosedByClick = true;
      xdo->Click(*at);
    }
    return true;
  }

  void Look(engine::World& world, LevelController& level) {
    const int current = level.CurrentLevel();
    if (road->firstLevel == 0) road->firstLevel = current;
    road->levelReached = std::max(road->levelReached, current);
    if (Shown(world, "WinPopup")) {
      if (!Settled("won " + std::to_string(current))) return;
      if (current == 1) {
        road->tutorialWon = true;
        Shot(world, "03-tutorial-won");
      } else {
        road->won = true;
        Shot(world, "09-won");
      }
      Note("won level " + std::to_string(current));
      Press(world, "continue");
      return;
    }
    if (Shown(world, "RevivePopup")) {
      if (!Settled("revive")) return;
      if (!road->reviveOffered) CheckWaitingCount(world);
      road->reviveOffered = true;
      Note("revive offered");
      Shot(world, "06-out-of-space");
      // Pressed again while no rewarded ad is ready: the offer stays open.
      if (Settled("revive pressed", 12) || !pressedWatch_) {
        pressedWatch_ = true;
        seen_["revive pressed"] = 0;
        Press(world, "watch");
      }
      return;
    }
    if (Shown(world, "LosePopup")) {
      Note("lost");
      return;
    }
    if (current == 1) {
      if (auto* tutorial = world.FindComponent<FirstTutorial>()) {
        const bool hand = tutorial->_hand && tutorial->_hand->Owner().ActiveInHierarchy();
        road->tutorialHandSeen |= hand;
        Note("tutorial");
        if (hand && !Settled("tutorial", 6)) return;
        if (hand) Shot(world, "02-tutorial");
        // The hand's boat first, then whatever still waits.
        for (BoatBehaviour* boat : tutorial->_boats)
          if (boat->CanMoving() && !boat->IsMovingToDestination()) return ClickBoat(world, *boat);
      }
      std::vector<BoatBehaviour*> boats = Waiting(level);
      if (!boats.empty()) ClickBoat(world, *boats[turn_++ % boats.size()]);
      return;
    }
    Note("level " + std::to_string(current));
    if (current > 2) {
      // Level 2 won and continued: quit; the next start must open here.
      return QuitThroughPause(world, "11-paused");
    }
    if (!Settled("level 2", 6)) return;
    Shot(world, "04-level-2");
    UIBooster* bar = world.FindComponent<UIBooster>();
    const bool locked = bar && !bar->_buttons.empty() && !bar->_buttons[0]->interactable;
    if (!road->boosterUsed) {
      road->boosterUsed = true;
      Note("shuffle");
      Press(world, "shuffle");
      return;
    }
    if (!road->barLocked) {
      // The bar's lock shows the booster went through; while no ad was ready for it,
      // the player tries again.
      if (!locked) {
        if (Settled("shuffle again", 20)) {
          seen_["shuffle again"] = 0;
          Press(world, "shuffle");
        }
        return;
      }
      road->barLocked = true;
      Note("bar locked");
      Shot(world, "05-booster-used");
      return;
    }
    if (!road->reviveOffered) {
      // Boats of another colour than the head's passenger, to fill the docks.
      GameController* queue = world.FindComponent<GameController>();
      TargetColorSO* head =
          queue && !queue->ListNpc.empty() ? queue->ListNpc.front()->ColorSO : nullptr;
      for (BoatBehaviour* boat : Waiting(level)) {
        auto* config = boat->Owner().GetComponent<BoatConfiguration>();
        if (config && config->Color != head) {
          sent_.insert(boat);
          road->docked = static_cast<int>(sent_.size());
          Note("dock " + std::to_string(road->docked));
          return ClickBoat(world, *boat);
        }
      }
      return;
    }
    if (!road->revived) {
      if (std::string(level.Status()) == "revive") return;
      road->revived = true;
      Note("revived");
      return;
    }
    if (!Settled("revived", 6)) return;
    Shot(world, "08-revived");
    std::vector<BoatBehaviour*> boats = Waiting(level);
    if (!boats.empty()) ClickBoat(world, *boats[turn_++ % boats.size()]);
  }

  // The second start: the stored level, its title, a picture, and quit.
  void ComeBack(engine::World& world, LevelController& level) {
    road->levelReached = std::max(road->levelReached, level.CurrentLevel());
    if (road->firstLevel == 0) road->firstLevel = level.CurrentLevel();
    if (auto* tutorial = world.FindComponent<FirstTutorial>())
      road->tutorialHandSeen |= tutorial->_hand && tutorial->_hand->Owner().ActiveInHierarchy();
    if (!Settled("back", 6)) return;
    Shot(world, "10-stored-level");
    if (!Settled("back shot", 8)) return;
    QuitThroughPause(world, "");
  }

  // Esc opens the pause panel (sent again if it has not come up), and its quit button
  // closes the game; `shot` names the panel's picture, if one is wanted.
  void QuitThroughPause(engine::World& world, const std::string& shot) {
    if (Shown(world, "PausePopup")) {
      road->pausedByEscape = true;
      Note("paused");
      if (!Settled("paused", 4)) return;
      if (!shot.empty()) Shot(world, shot);
      if (!Settled("paused shot", 6)) return;
      road->quit = true;
      Note("quit");
      Press(world, "quit");
      return;
    }
    if (road->escapeSent && !Settled("escape again", 20)) return;
    seen_["escape again"] = 0;
    road->escapeSent = true;
    xdo->Key("Escape");
  }

  Clock::time_point next_ = Clock::now();
  size_t turn_ = 0;
  bool pressedWatch_ = false;
  std::set<std::string> taken_;
  std::set<const BoatBehaviour*> sent_;
  std::map<std::string, int> seen_;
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
    fs::create_directories(dir_ / "shots");
    const fs::path content = dir_ / "content";
    test::CopyContentWithFiveColoursLevel(DOCKSIDE_CONTENT_DIR,
                                          fs::path(ROAD_LEVELS_DIR) / "five_colours.json", content);
    // The desktop build's ads, as `make play` has them, with a rewarded ad the player
    // may close after two seconds instead of fifteen.
    std::ofstream(dir_ / "settings.json")
        << nlohmann::json({
                              {"content.dir", content.string()},
                              {"ads.network.rewarded.watch_s", "2"},
                          })
               .dump();
  }
  void TearDown() override {
    app::SetWindowSceneBuilder({});
    if (const char* keep = std::getenv("DOCKSIDE_SHOTS_DIR");
        keep && fs::is_directory(dir_ / "shots"))
      for (const auto& shot : fs::directory_iterator(dir_ / "shots"))
        fs::copy_file(shot.path(), fs::path(keep) / shot.path().filename(),
                      fs::copy_options::overwrite_existing);
    if (!dir_.empty()) fs::remove_all(dir_);
  }
  // `play` in a real window until the player quits or `frames` have gone by.
  int Play(Road& road, int frames) {
    Xdotool xdo;
    road.shots = dir_ / "shots";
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
    const int status =
        app::Main({"--settings", (dir_ / "settings.json").string(), "--data-dir",
                   (dir_ / "data").string(), "play", "--frames", std::to_string(frames)},
                  out, err);
    EXPECT_EQ(status, 0) << err.str();
    return status;
  }
  bool Pictured(const std::string& name) { return fs::exists(dir_ / "shots" / (name + ".png")); }

  std::unique_ptr<test::Xvfb> xvfb_;
  std::unique_ptr<test::ScopedEnv> display_, wayland_, audio_;
  fs::path dir_;
};

std::string Steps(const Road& road) {
  std::string steps;
  for (const std::string& s : road.steps) steps += s + " > ";
  return steps;
}

TEST_F(PlayersRoad, ANewPlayerWinsTheTutorialIsRevivedByARewardedAdWinsQuitsAndComesBack) {
  Road road;
  Play(road, 9000);
  SCOPED_TRACE(Steps(road));
  EXPECT_NEAR(road.startupBarMax, 0.9f, 0.02f) << "the start-up bar ends at 0.9";
  EXPECT_EQ(road.firstLevel, 1) << "a new player starts on the tutorial";
  EXPECT_TRUE(road.tutorialHandSeen);
  EXPECT_TRUE(road.tutorialWon);
  EXPECT_TRUE(road.boosterUsed);
  EXPECT_TRUE(road.barLocked) << "the shuffle booster went through and locked the bar";
  EXPECT_EQ(road.docked, 4) << "four boats of other colours than the head's fill the docks";
  EXPECT_TRUE(road.reviveOffered) << "out of space: the slot popup offers a revive";
  EXPECT_TRUE(road.waitingCountChecked);
  EXPECT_FALSE(road.waitingCountCoversHead) << "the waiting count leaves the head passenger clear";
  EXPECT_TRUE(road.rewardedAdShown) << "the desktop network's full-screen ad in the window";
  EXPECT_TRUE(road.rewardedAdClosedByClick) << "closed with its button once it could be";
  EXPECT_TRUE(road.revived);
  EXPECT_TRUE(road.won) << "level 2 won after the revive";
  EXPECT_EQ(road.levelReached, 3);
  EXPECT_TRUE(road.titleFaults.empty()) << road.titleFaults.front();
  EXPECT_TRUE(road.pausedByEscape) << "Escape opens the pause panel";
  ASSERT_TRUE(road.quit) << "the player quit with the pause panel's button";
  EXPECT_LT(road.frames, 8990) << "the quit button closed the game";
  for (const char* shot :
       {"01-startup", "02-tutorial", "03-tutorial-won", "04-level-2", "05-booster-used",
        "06-out-of-space", "07-rewarded-ad", "08-revived", "09-won", "11-paused"})
    EXPECT_TRUE(Pictured(shot)) << shot;

  // Started again: the stored level opens, past the tutorial, under its own title.
  Road second;
  second.comeBack = true;
  Play(second, 1500);
  SCOPED_TRACE(Steps(second));
  EXPECT_EQ(second.firstLevel, 3);
  EXPECT_FALSE(second.tutorialHandSeen);
  EXPECT_TRUE(second.titleFaults.empty()) << second.titleFaults.front();
  EXPECT_TRUE(second.quit);
  EXPECT_LT(second.frames, 1490) << "Escape and quit closed it";
  EXPECT_TRUE(Pictured("10-stored-level"));
}

}  // namespace
