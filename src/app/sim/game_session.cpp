/*
 * Runs the game's scenes headless and watches them from outside through listeners. A level scene
 * is first staged when it is built and becomes the current one when the scene manager activates
 * it; taps, queries and the report then work on that current scene. Frame drives everything: it
 * advances the world, then looks for network changes, new boats and a level that has just ended.
 * Listeners and actions feed the timeline and the JSON lists, which Report joins with the state of
 * the board, the store and the log.
 */
#include "app/sim/game_session.h"

#include "Boat/BoatBehaviour.h"
#include "Boat/BoatConfiguration.h"
#include "Boat/Booster/VipSlotBooster.h"
#include "Boat/Rail/RailController.h"
#include "Common/GameServices.h"
#include "Configuration/GroupManager.h"
#include "Control/ClickDetector.h"
#include "GameController.h"
#include "InternetChecker/NetworkHub/NetworkChecker.h"
#include "InternetChecker/NetworkHub/NetworkCheckerHub.h"
#include "Level/LevelAssets.h"
#include "Level/LevelController.h"
#include "Monetization/ApplovinMaxController.h"
#include "NPC/Emoji/EmojiBehaviour.h"
#include "PickupPoint/UnlockSlot.h"
#include "Tutorial/TipBar.h"
#include "UI/LevelPopups.h"
#include "app/sim/button_press.h"
#include "app/sim/game_ads.h"
#include "app/sim/session.h"
#include "engine/device/device_facts.h"
#include "engine/game_object.h"
#include "engine/input/pointer_input.h"
#include "engine/physics/camera.h"
#include "engine/physics/query.h"
#include "engine/quote.h"
#include "engine/store/world_store.h"
#include "engine/transform.h"
#include "engine/tween/tween_system.h"
#include "engine/world.h"
#include "sdk/ads/desktop_ad_network.h"
#include "sdk/analytics/analytics_sdk.h"
#include "sdk/analytics/event_json.h"
#include "sdk/analytics/event_recorder.h"

namespace app {

using nlohmann::json;

namespace {
// The session's address and the slot together identify a listener, so the handlers this session
// registers use different slots, 0 to 3.
engine::ListenerKey Key(const GameSession* session, int slot) {
  return engine::ListenerKey::Of(session, slot);
}

}  // namespace

// The members named in the header are references into start_, so its constructor must have built
// the world before the body touches them.
GameSession::GameSession(const std::filesystem::path& contentDir, uint64_t seed,
                         const SessionOptions& options)
    : start_(contentDir, seed, options, RunServices::Game) {
  // A constructor that throws never gets its destructor run, so the catch below has to close
  // start_ itself before passing the error on.
  try {
    // The run's one watcher of the analytics recorder: the gameplay's view of the
    // events (fields as text, with the level index) and the report's events.
    sdk::Analytics(*world_).Recorder().SetObserver([this](const sdk::AnalyticsEvent& event) {
      // Raised before the history check, so listeners on OnEvent still hear events in a run that
      // keeps no history.
      OnEvent.Raise(event);
      if (!historyKept_) return;
      json fields = json::array();
      for (const sdk::EventField& field : event.fields)
        fields.push_back({field.name, sdk::ValueText(field.value)});
      // The same event is stored twice: here with its fields as text and the run's time, frame and
      // level, and below in the form that Events returns.
      Note(analytics_, {{"service", std::string(sdk::ServiceName(event.service))},
                        {"event", event.name},
                        {"fields", fields}});
      events_.push_back(sdk::ReportJson(event));
    });
    start_.Finish();
    content_ = LevelContent::Load(*assets_);
    // Read through a callback because the index grows with each activated level scene; a value
    // taken here would stay 0.
    timeline_->levelIndex = [this] { return LevelIndex(); };
    RegisterGameScenes(*world_, *assets_, *content_,
                       [this](MainScene& scene) { OnLevelScene(scene); });
    engine::SceneManager& scenes = world_->Scenes();
    scenes.OnLoadRequested.Add(Key(this, 0), [this](const std::string& name) {
      Note(scenes_, {{"scene", name}, {"event", "load"}});
    });
    scenes.OnActivated.Add(Key(this, 1), [this](const std::string& name) { OnActivated(name); });
  } catch (...) {
    start_.Close();
    throw;
  }
}

GameSession::~GameSession() {
  // The scenes go first: their objects hold listeners on the content's channels.
  current_.reset();
  // Both copies of the scene data are dropped while the world still exists, since start_ is closed
  // after them.
  staged_.reset();
  start_.Close();
}

void GameSession::SetLevelOverride(LevelText level) {
  override_ = std::move(level);
  // The content gets a pointer into override_, so the text must stay in this member while scenes
  // can still be built from it. A second call replaces the text in place.
  content_->levelOverride = &*override_;
}

void GameSession::Start(bool throughStartup) {
  engine::SceneManager& scenes = world_->Scenes();
  if (throughStartup) {
    scenes.LoadScene(kStartupScene);
    return;
  }
  // The services' scene still comes first, so they are registered when the
  // level controller wakes.
  scenes.LoadScene(kTrackingScene, engine::LoadSceneMode::Additive);
  scenes.LoadScene(kLevelScene);
}

void GameSession::KeepHistory(bool keep) {
  historyKept_ = keep;
  timeline_->KeepEntries(keep);
}

// The history switch is tested here, so callers need not test it. The stamp shows level 0 until
// the first level scene is activated.
void GameSession::Note(json& list, json entry) const {
  if (!historyKept_) return;
  entry["t"] = world_->GetClock().Time();
  entry["frame"] = world_->GetClock().FrameCount();
  entry["level"] = LevelIndex();
  list.push_back(std::move(entry));
}

void GameSession::OnLevelScene(MainScene& scene) {
  // Kept apart from current_ because the previous level may still be in play while the next scene
  // is built. Idle reports false as long as a scene is staged.
  staged_ = scene;
  timeline_->WatchDockArea(*scene.level.pickup);
  for (const DockNode& dock : scene.level.docks) timeline_->WatchDock(*dock.dock);
  scene.popups->OnPopup.Add(Key(this, 2), [this](const std::string& popup, bool shown) {
    Note(popups_, {{"popup", popup}, {"shown", shown}});
  });
  if (TipBar* tips = scene.screens.tips)
    tips->OnTipShown.Add(Key(this, 3),
                         [this](const std::string& tip) { timeline_->Record("tip", {tip}); });
}

void GameSession::OnActivated(const std::string& name) {
  if (name == kLevelScene && staged_) {
    current_ = staged_;
    staged_.reset();
    // Adding the start time is what raises LevelIndex, so the activation noted at the end of this
    // method already carries the new level's number.
    levelStarts_.push_back(world_->GetClock().UnscaledTime());
    currentEnded_ = false;
    // Both hold boats of the scene just left. A new boat could be given the address of an old one,
    // and a stale entry in watched_ would then keep it from being watched.
    watched_.clear();
    known_.clear();
    if (engine::Camera* camera = current_->level.camera) {
      const engine::Vec2 view = engine::Pointer(*world_).ViewSize();
      // A view without a size is not passed on, so the camera keeps its own viewport until
      // SetScreen gives one.
      if (view.x > 0 && view.y > 0) camera->SetViewportSize(view);
    }
  }
  Note(scenes_, {{"scene", name}, {"event", "activate"}});
}

std::optional<double> GameSession::LevelStart(int index) const {
  // Levels count from 1 and the list from 0: with three levels started, index 3 reads entry 2,
  // while 0 and 4 give none.
  if (index < 1 || index > LevelIndex()) return std::nullopt;
  return levelStarts_[static_cast<size_t>(index - 1)];
}

void GameSession::SetScreen(double width, double height) {
  const engine::Vec2 view(static_cast<float>(width), static_cast<float>(height));
  engine::Pointer(*world_).SetViewSize(view);
  if (current_ && current_->level.camera) current_->level.camera->SetViewportSize(view);
}

// The order matters: the pace may wait before the world moves, and the checks after it see the
// state this frame produced. A missing network hub counts as closed.
void GameSession::Frame(double dt) {
  pace_.BeforeFrame(*world_, dt);
  world_->Frame(dt);
  network_.Watch(*world_, services_.network.hub && services_.network.hub->IsOpen());
  WatchNewBoats();
  // The status stays won or lost for many frames; the flag counts that end once and is cleared
  // when the next level scene is activated.
  if (current_ && !currentEnded_ && LevelEnded()) {
    currentEnded_ = true;
    ++levelsEnded_;
  }
}

void GameSession::WatchNewBoats() {
  if (!current_ || !current_->controller->Groups()) return;
  // A behaviour found at a place in the groups' lists last frame, still alive on the
  // boat now there, is what a search of the boat would find first (components are
  // only added after it or taken away) and is watched already.
  size_t at = 0;
  for (const Group& group : current_->controller->Groups()->Groups())
    for (BoatConfiguration* boat : group.Objects()) {
      if (at == known_.size()) known_.emplace_back();
      // Places run on across all groups: after a first group of three boats, the second group
      // starts at place 3. If a boat leaves a list, the later ones move up and no longer match
      // their places, so they are looked up again.
      engine::Ref<BoatBehaviour>& known = known_[at++];
      if (const BoatBehaviour* seen = known.Get(); seen && &seen->Owner() == &boat->Owner())
        continue;
      auto* behaviour = boat->Owner().GetComponent<BoatBehaviour>();
      known = behaviour;
      // The set, not the place, decides whether a boat is new, so one that moved to another place
      // is not watched twice. A boat without a behaviour is searched again next frame.
      if (behaviour && watched_.insert(behaviour).second) timeline_->WatchBoat(*behaviour);
    }
}

GameSession::Tap GameSession::TapBoat(const std::string& name) {
  GroupManager* groups = current_ ? current_->controller->Groups() : nullptr;
  BoatConfiguration* boat = groups ? groups->GetBoatConfigByName(name) : nullptr;
  // The boat may be null here, when there is no level or no such name. The lines below use it
  // unchecked, so Tapped must mean that it was found.
  const Tap tap = CheckBoatTap(boat, name, *timeline_);
  if (tap != Tap::Tapped) return tap;
  engine::CastHit hit;
  // No ray is cast: the click detector is handed the boat itself with its position as the hit
  // point, so the camera's view plays no part.
  hit.point = boat->GetTransform().Position();
  current_->input->TapObject(&boat->Owner(), hit);
  return tap;
}

void GameSession::TapScreen(double x, double y) {
  timeline_->Record("tap", {x, y});
  // Unlike a tap on a named boat or dock, this goes in as pointer input at a screen position, so
  // what it hits is not decided here.
  engine::Pointer(*world_).QueueTap(engine::Vec2(static_cast<float>(x), static_cast<float>(y)));
}

bool GameSession::TapDock(const std::string& name) {
  if (current_)
    for (UnlockSlot* slot : current_->extraDocks) {
      if (slot->Owner().Name() != name) continue;
      timeline_->Record("tap_dock", {name});
      engine::GameObject* target = &slot->Owner();
      // A dock with a child tagged AdsSlot is tapped on that child instead of the slot itself; if
      // several carry the tag, the last one is used.
      for (engine::Transform* child : slot->GetTransform().Children())
        if (child->Owner().Tag() == "AdsSlot") target = &child->Owner();
      engine::CastHit hit;
      hit.point = target->GetTransform().Position();
      current_->input->TapObject(target, hit);
      return true;
    }
  engine::Log::Error("sim: no extra dock named " + engine::Quoted(name) + " to tap");
  return false;
}

GameSession::PressResult GameSession::Press(const std::string& button) {
  static const std::set<std::string, std::less<>> kLevelButtons = {
      "sort",   "shuffle", "vip",   "continue", "retry",  "watch",
      "cancel", "pause",   "music", "sound",    "resume", "quit"};
  // These names need a level scene. Any other name goes on to the search even without one, so
  // interface buttons outside a level can still be pressed.
  if (kLevelButtons.contains(button) && !current_) {
    engine::Log::Warning("sim: no level in play to press " + engine::Quoted(button) + " in");
    return PressResult::NotShown;
  }
  // Every button is the level's interface button of that name, pressed as a player
  // would: a booster locked after a use, or a popup's button while it is closed,
  // is not pressed.
  return PressButtonNamed(*world_, button, *timeline_);
}

bool GameSession::LevelEnded() const {
  if (!current_) return false;
  const std::string status = current_->controller->Status();
  return status == "won" || status == "lost";
}

bool GameSession::Idle() const {
  if (!current_ || current_->controller->IsReloading() || staged_) return false;
  if (engine::Tweens(*world_).ActiveTweens() > 0) return false;
  // An ad on screen is not the board at rest; the ad services' loads and their retries
  // (the SDK stand-ins' own routines have no owner) never end while no ad fills.
  if (const auto* network = world_->GetSystem<sdk::ads::DesktopAdNetwork>();
      network && network->Showing())
    return false;
  // Waits with no owner, and those owned by the four types named here, do not hold the board back;
  // a timed wait of any other component does.
  auto counts = [](const engine::Component* owner) {
    return owner && !dynamic_cast<const GameController*>(owner) &&
           !dynamic_cast<const NetworkChecker*>(owner) &&
           !dynamic_cast<const EmojiBehaviour*>(owner) &&
           !dynamic_cast<const KX::Ad::ApplovinMaxController*>(owner);
  };
  if (world_->Routines().TimedWaitCount(counts) > 0) return false;
  // A belt runs for as long as it holds boats: it is the board at rest.
  return true;
}

// Cleared needs an empty passenger queue and no boat active in the scene. Boats that are still
// listed but inactive count as gone, and missing groups count as no boats.
bool GameSession::Cleared() const {
  if (!current_ || !current_->level.queue->ListNpc.empty()) return false;
  if (GroupManager* groups = current_->controller->Groups())
    for (const Group& group : groups->Groups())
      for (BoatConfiguration* boat : group.Objects())
        if (boat->Owner().ActiveInHierarchy()) return false;
  return true;
}

std::vector<std::string> GameSession::Errors() const {
  if (!current_) return {};
  return current_->controller->Errors();
}

json GameSession::Report() const {
  json report;
  if (current_) {
    // A copy, because the groups come from the controller and this const method must leave the
    // current scene data as it is.
    LevelScene board = current_->level;
    board.groups = current_->controller->Groups();
    report = BoardReport(*world_, *assets_, board);
    const LevelController& level = *current_->controller;
    report["level"] = {
        {"index", LevelIndex()},
        {"current", level.CurrentLevel()},
        {"stored", services::StoredLevel(*world_)},
        {"rounds_played", services::RoundsPlayed(*world_)},
        {"title", "Level " + std::to_string(services::StoredLevel(*world_))},
        {"timer", level.TimeDuration()},
        {"status", level.Status()},
        {"file", level.LevelName().empty() ? json(nullptr) : json(level.LevelName())},
        {"decoration", level.DecorationIndex()}};
    report["boosters"] = {{"sort", current_->level.queue->BoosterCount},
                          {"shuffle", level.ShuffleCount()},
                          {"vip", current_->vip->BoosterCount},
                          {"add_slot", level.AddSlotCount(false)},
                          {"revive", level.AddSlotCount(true)}};
    report["vip_selecting"] = assets_->openVipSlot.IsVipSlot;
    report["idle_hint"] = current_->input->IsPlayAnimation();
    const BoatBehaviour* hinted = current_->input->HintedBoat();
    report["idle_hint_boat"] = hinted ? json(hinted->Owner().Name()) : json(nullptr);
  } else {
    report = {{"frames", world_->GetClock().FrameCount()}, {"time", world_->GetClock().Time()}};
  }
  report["run_time"] = world_->GetClock().UnscaledTime();
  report["levels_ended"] = levelsEnded_;
  report["store"] = StoreReport(engine::Store(*world_));
  if (const services::ProgressSaving saving = services::Saving(*world_); saving.Failed())
    report["progress_not_saved"] = {{"refused_writes", saving.refusedWrites},
                                    {"last_refusal", saving.lastRefusal},
                                    {"saved", saving.saved}};
  report["ads"] = AdsSummary(*world_);
  // These lists are left out rather than printed empty, so a reader can tell a run without history
  // from one in which nothing happened.
  if (historyKept_) {
    report["network"] = network_.Report();
    report["popups"] = popups_;
    report["scenes"] = scenes_;
    report["analytics"] = analytics_;
    report["timeline"] = timeline_->Entries();
  }
  json log = json::array();
  for (const engine::LogLine& line : log_)
    log.push_back({{"level", engine::LogLevelName(line.level)}, {"text", line.text}});
  report["log"] = log;
  const std::vector<std::string> errors = Errors();
  // The first build fault stands alone under "error"; the full list is added when there are at
  // least two, and then repeats the first.
  if (!errors.empty()) report["error"] = errors.front();
  if (errors.size() > 1) report["errors"] = errors;
  return report;
}

}  // namespace app
