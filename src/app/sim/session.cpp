/*
 * Runs one level frame by frame and turns the state of its world into JSON. The constructor starts
 * the shared world, builds the scene and puts the pickup area and the docks on the timeline; Load
 * then fills that scene with a level and adds its boats. Taps, button presses and the view act on
 * the same world, which moves on only through Frame, while Idle and Cleared read it without
 * changing it. Report joins the session's own records (log, timeline, store, network) to
 * BoardReport, which needs just a world, its assets and a scene and so works without a session.
 */
#include "app/sim/session.h"

#include <cmath>

#include "Boat/Basement/BasementController.h"
#include "Boat/BoatBehaviour.h"
#include "Boat/BoatConfiguration.h"
#include "Boat/Rail/RailController.h"
#include "Configuration/GroupManager.h"
#include "Configuration/SO/GroupSO.h"
#include "Configuration/SO/TargetColorSO.h"
#include "GameController.h"
#include "InternetChecker/NetworkHub/NetworkChecker.h"
#include "InternetChecker/NetworkHub/NetworkCheckerHub.h"
#include "Level/LevelAssets.h"
#include "NPC/Emoji/EmojiBehaviour.h"
#include "NPC/NpcConfiguration.h"
#include "PickupPoint/BoatPickupPoint.h"
#include "PickupPoint/PickupController.h"
#include "PickupPoint/SO/SlotSO.h"
#include "app/ad_services.h"
#include "app/sim/ads_report.h"
#include "engine/device/device_facts.h"
#include "engine/game_object.h"
#include "engine/input/pointer_input.h"
#include "engine/physics/camera.h"
#include "engine/quote.h"
#include "engine/render/renderers.h"
#include "engine/store/world_store.h"
#include "engine/transform.h"
#include "engine/tween/tween_system.h"
#include "engine/world.h"
#include "sdk/analytics/analytics_sdk.h"
#include "sdk/analytics/event_json.h"

namespace app {

using nlohmann::json;

namespace {

// Results come scene by scene and root by root, which fixes the order of the basement and rail
// lists in the report. The const_cast only reaches the scene list from a const world; nothing here
// may alter the world, since const reports depend on it.
template <class T>
std::vector<T*> All(const engine::World& world) {
  std::vector<T*> out;
  for (engine::Scene* scene : const_cast<engine::World&>(world).Scenes().LoadedScenes())
    for (engine::GameObject* root : scene->RootObjects())
      for (T* t : root->GetComponentsInChildren<T>(true)) out.push_back(t);
  return out;
}

// A missing colour becomes JSON null, so the key or list position that holds it stays in the
// report.
json ColorName(const TargetColorSO* color) {
  return color ? json(color->name) : json(nullptr);
}

// A null entry keeps its place: boats A, null, C give ["A", null, "C"], so an index in the report
// matches the index in the game's list.
json BoatNames(const std::vector<BoatBehaviour*>& boats) {
  json names = json::array();
  for (BoatBehaviour* b : boats) names.push_back(b ? json(b->Owner().Name()) : json(nullptr));
  return names;
}

// Entries the store finds fault with are told through the list of faults, which goes to the log as
// warnings; the JSON holds only the entries that List returned.
json StoreReportOf(const engine::KeyValueStore& store) {
  std::vector<std::string> faults;
  json out = json::object();
  for (const engine::StoreEntry& entry : store.List(&faults)) {
    json value = std::visit(
        [](const auto& v) -> json {
          using V = std::decay_t<decltype(v)>;
          // Quaternions are written by component name, which fixes the order x, y, z, w; the last
          // branch writes the other vector types by index. Booleans count as arithmetic, so they
          // take the middle branch and stay true or false.
          if constexpr (std::is_same_v<V, engine::Quat>)
            return {v.x, v.y, v.z, v.w};
          else if constexpr (std::is_arithmetic_v<V> || std::is_same_v<V, std::string>)
            return v;
          else {
            json list = json::array();
            for (int i = 0; i < V::length(); ++i) list.push_back(v[i]);
            return list;
          }
        },
        entry.value);
    out[entry.key] = std::move(value);
  }
  for (const std::string& fault : faults) engine::Log::Warning(fault);
  return out;
}

}  // namespace

LevelSession::LevelSession(const std::filesystem::path& contentDir, uint64_t seed,
                           const SessionOptions& options)
    : start_(contentDir, seed, options, RunServices::Level), dataDir_(options.dataDir) {
  try {
    // Set before the ad services and Finish, so that events recorded during those steps also reach
    // events_. The observer holds this session's address, which stays valid because a session can
    // be neither copied nor moved.
    sdk::Analytics(*world_).Recorder().SetObserver(
        [this](const sdk::AnalyticsEvent& event) { events_.push_back(sdk::ReportJson(event)); });
    if (options.ads) {
      ads_ = std::make_unique<AdsReport>(*world_);
      start_.AddAdServices();
    }
    start_.Finish();
    scene_ = BuildLevelScene(*world_, *assets_);
    timeline_->WatchDockArea(*scene_.pickup);
    for (const DockNode& dock : scene_.docks) timeline_->WatchDock(*dock.dock);
  } catch (...) {
    // The destructor does not run when a constructor throws, so the same teardown is repeated here
    // in the same order: the ads report, which was built on the world, goes before Close.
    ads_.reset();
    start_.Close();
    throw;
  }
}

LevelSession::~LevelSession() {
  // The scene goes first: its objects hold listeners on the content's channels.
  ads_.reset();
  start_.Close();
}

const std::vector<std::string>& LevelSession::Load(const LevelText& level) {
  // Replaces the errors of any earlier Load. Boats are watched only afterwards because Boats()
  // reads the scene's groups, while the docks belong to the scene and were watched once in the
  // constructor.
  errors_ = StartLevel(scene_, level);
  for (BoatConfiguration* boat : Boats())
    if (auto* behaviour = boat->Owner().GetComponent<BoatBehaviour>())
      timeline_->WatchBoat(*behaviour);
  return errors_;
}

std::vector<BoatConfiguration*> LevelSession::Boats() const {
  std::vector<BoatConfiguration*> boats;
  // A boat may stand in more than one group and is kept once, at its first place: groups {A, B}
  // and {B, C} give A, B, C. Without this, Load would watch B twice.
  for (const Group& group : scene_.groups->Groups())
    for (BoatConfiguration* boat : group.Objects())
      if (std::find(boats.begin(), boats.end(), boat) == boats.end()) boats.push_back(boat);
  return boats;
}

LevelSession::Tap LevelSession::TapBoat(const std::string& name) {
  BoatConfiguration* boat = scene_.groups->GetBoatConfigByName(name);
  auto* behaviour = boat ? boat->Owner().GetComponent<BoatBehaviour>() : nullptr;
  // A boat without a BoatBehaviour is passed as null, just like an unknown name. Move relies on
  // Tapped being returned only for a boat that was passed in, as behaviour is null otherwise.
  const Tap tap = CheckBoatTap(behaviour ? boat : nullptr, name, *timeline_);
  if (tap == Tap::Tapped) behaviour->Move();
  return tap;
}

// Only stores the size; the next Frame applies it, and every later one applies it again. Until the
// first call, Frame leaves the pointer, camera and screen sizes alone.
void LevelSession::SetView(const engine::Vec2& pixels) {
  view_ = pixels;
}

void LevelSession::Frame(double dt) {
  if (view_) {
    // A window's renderer sets these after each drawing, and the window tells the device
    // its screen; a replay sets them as recorded.
    engine::Pointer(*world_).SetViewSize(*view_);
    if (engine::Camera* camera = engine::Camera::Main(*world_)) camera->SetViewportSize(*view_);
    // Rounds to the nearest pixel instead of cutting off: a recorded width of 1079.6 gives 1080,
    // where a plain cast would give 1079.
    engine::Device(*world_).SetScreen(
        {static_cast<int>(std::lround(view_->x)), static_cast<int>(std::lround(view_->y))});
  }
  world_->Frame(dt);
  // Looked at after the world has moved, so the network log sees the state this frame ended with.
  // A missing hub counts as closed.
  network_.Watch(*world_, services_.network.hub && services_.network.hub->IsOpen());
}

LevelSession::Press LevelSession::PressButton(const std::string& name) {
  return PressButtonNamed(*world_, name, *timeline_);
}

bool LevelSession::Idle() const {
  if (engine::Tweens(*world_).ActiveTweens() > 0) return false;
  // The queue's emoji draws never end, and the bubbles they show come and go: a
  // board at rest is one where nothing else waits on time.
  auto counts = [](const engine::Component* owner) {
    // True means the wait keeps the board busy. A wait with a null owner also counts, since each
    // cast of null yields null.
    return !dynamic_cast<const GameController*>(owner) &&
           !dynamic_cast<const NetworkChecker*>(owner) &&
           !dynamic_cast<const EmojiBehaviour*>(owner);
  };
  // A belt runs for as long as it holds boats: it is the board at rest, not
  // something that will end.
  return world_->Routines().TimedWaitCount(counts) == 0;
}

// Passengers still in the queue also keep the board uncleared. A boat has left once its object is
// inactive, though it remains in its group. An empty queue with no boats gives true, so the answer
// means little before Load.
bool LevelSession::Cleared() const {
  if (!scene_.queue->ListNpc.empty()) return false;
  for (BoatConfiguration* boat : Boats())
    if (boat->Owner().ActiveInHierarchy()) return false;
  return true;
}

json LevelSession::Report() const {
  // The writer thread logs only what it meets on the disk; it is done before the log is read.
  sdk::Analytics(*world_).Recorder().Flush();
  const engine::Clock& clock = world_->GetClock();
  json report = BoardReport(*world_, *assets_, scene_);
  report["run_time"] = clock.UnscaledTime();
  report["timeline"] = timeline_->Entries();
  json log = json::array();
  for (const engine::LogLine& line : log_)
    log.push_back({{"level", engine::LogLevelName(line.level)}, {"text", line.text}});
  report["log"] = log;
  report["store"] = StoreReportOf(engine::Store(*world_));
  report["network"] = network_.Report();
  // "error" holds the first fault, and "errors" the full list only when there is more than one: a
  // single fault gives just "error", two give both keys, none gives neither.
  if (!errors_.empty()) report["error"] = errors_.front();
  if (errors_.size() > 1) report["errors"] = errors_;
  return report;
}

std::vector<BoatConfiguration*> BoardBoats(const LevelScene& scene) {
  std::vector<BoatConfiguration*> boats;
  // Scenes without groups give an empty list here, whereas LevelSession::Boats expects the groups
  // to exist.
  if (!scene.groups) return boats;
  for (const Group& group : scene.groups->Groups())
    for (BoatConfiguration* boat : group.Objects())
      if (std::find(boats.begin(), boats.end(), boat) == boats.end()) boats.push_back(boat);
  return boats;
}

// Needs a fully built scene: the groups, queue and pickup are used without a null check, even
// though BoardBoats accepts missing groups.
json BoardReport(const engine::World& world, const LevelAssets& assets, const LevelScene& scene) {
  const engine::Clock& clock = world.GetClock();
  json report = {{"frames", clock.FrameCount()}, {"time", clock.Time()}};
  json boats = json::array();
  for (BoatConfiguration* boat : BoardBoats(scene)) {
    const engine::Vec3 p = boat->GetTransform().Position();
    // Passengers are read from the direct children of each seat, while "taken" is the boat's own
    // counter; they are separate readings, so a difference between them shows in the report.
    json passengers = json::array();
    for (engine::Transform* seat : boat->Seats)
      for (engine::Transform* child : seat->Children())
        if (auto* npc = child->Owner().GetComponent<NpcConfiguration>())
          passengers.push_back(ColorName(npc->ColorSO));
    boats.push_back({{"passengers", passengers},
                     {"name", boat->Owner().Name()},
                     {"seats", boat->SeatCount()},
                     {"taken", boat->CurrentSlot},
                     {"kind", boat->TypeOfBoat() == ETypeOfBoat::Hidden ? "Hidden" : "Normal"},
                     {"color", ColorName(boat->Color)},
                     {"position", {p.x, p.y, p.z}},
                     {"active", boat->Owner().ActiveInHierarchy()}});
  }
  report["boats"] = boats;

  // Compares materials by address, not by look: a copy of a palette material matches no colour and
  // gives null.
  auto colorOfMaterial = [&assets](const engine::Material* material) -> json {
    for (const TargetColorSO& color : assets.colors)
      if (color.Material == material) return color.name;
    return nullptr;
  };
  json basements = json::array();
  for (BasementController* b : All<BasementController>(world))
    basements.push_back(
        {{"name", b->Owner().Name()},
         {"boats", BoatNames(b->_listOfBoat)},
         {"count_text", b->_amount ? json(b->_amount->text) : json(nullptr)},
         {"body_color",
          b->_meshRenderer ? colorOfMaterial(b->_meshRenderer->GetMaterial()) : json(nullptr)}});
  report["basements"] = basements;

  json rails = json::array();
  for (RailController* r : All<RailController>(world))
    rails.push_back({{"name", r->Owner().Name()},
                     {"boats", BoatNames(r->_listOfBoat)},
                     {"moving", r->_isMoving}});
  report["rails"] = rails;

  json groups = json::array();
  for (const Group& g : scene.groups->Groups()) {
    // No duplicates are removed here, so a boat shared by two groups is named under both, unlike
    // in "boats".
    json names = json::array();
    for (BoatConfiguration* b : g.Objects()) names.push_back(b->Owner().Name());
    GroupSO* so = g.GetGroupSO();
    groups.push_back({{"name", so ? json(so->name) : json(nullptr)},
                      {"color", so ? ColorName(so->Color) : json(nullptr)},
                      {"amount", so ? so->Amount : 0},
                      {"slot_amount", g.SlotAmount()},
                      {"boats", names}});
  }
  report["groups"] = groups;
  report["spawn"] = {
      {"max_npc", assets.spawn.MaxNPC}, {"min", assets.spawn.Min}, {"max", assets.spawn.Max}};
  report["template"] = scene.groups->TemplateSOName();

  json queue = json::array();
  for (NpcConfiguration* npc : scene.queue->ListNpc) queue.push_back(ColorName(npc->ColorSO));
  report["queue"] = queue;
  // The text the counter displays, as a string and not a number; null when there is no counter.
  report["waiting_count"] =
      scene.pickup->_waitingAmount ? json(scene.pickup->_waitingAmount->text) : json(nullptr);
  json docks = json::array();
  for (const DockNode& node : scene.docks) {
    const SlotSO& slot = *node.slot;
    // The order must follow the numeric values of TypeOfSlot: 0 gives "Free" and 2 gives "Vip". A
    // value outside the table is reported as its number, so 3 gives 3; a negative one turns into a
    // huge size_t, fails the kind < 3 test and is printed as a number too.
    static constexpr const char* kKinds[] = {"Free", "Ads", "Vip"};
    const auto kind = static_cast<size_t>(slot.TypeOfSlot);
    // The dock's boat is named only while its slot is full, so a reference held by a dock whose
    // slot is not full is reported as null.
    BoatConfiguration* boat = node.dock->BoatConfig();
    docks.push_back(
        {{"name", node.dock->Owner().Name()},
         {"kind", kind < 3 ? json(kKinds[kind]) : json(static_cast<int>(kind))},
         {"full", slot.IsFullSlot},
         {"docked", slot.IsDocked},
         {"picking", slot.IsPicking},
         {"color", ColorName(node.dock->Color)},
         {"boat", boat && slot.IsFullSlot ? json(boat->Owner().Name()) : json(nullptr)}});
  }
  report["docks"] = docks;
  return report;
}

json StoreReport(const engine::KeyValueStore& store) {
  return StoreReportOf(store);
}

}  // namespace app
