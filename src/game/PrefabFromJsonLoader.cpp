/*
 * Turns a level text into game objects: the text is parsed, or a recent parse reused, then the
 * node tree is walked depth first and the root is checked at the end. A node's name decides what
 * it becomes, and only containers have their children walked. Boats register with the group
 * manager as they are built, and basements and rails look their boats up there, so boats must come
 * before their holders in the file. Content faults are collected without stopping the build, and a
 * load succeeds only if none were found.
 */
#include "PrefabFromJsonLoader.h"

#include <algorithm>
#include <deque>
#include <memory>
#include <mutex>

#include "Boat/Basement/BasementController.h"
#include "Boat/BoatBehaviour.h"
#include "Boat/BoatConfiguration.h"
#include "Boat/Rail/RailController.h"
#include "Configuration/GroupManager.h"
#include "Level/LevelFileChecks.h"
#include "Level/SO/LevelMapDataSO.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/quote.h"
#include "engine/template.h"
#include "engine/transform.h"
#include "engine/world.h"

namespace {

// Added to the position of every node, not just the root. A container at (1, 0, 0) gets local
// position (0.2, 2, 0), and containers nested two deep, unrotated and at unit scale, are shifted
// by (-1.6, 4, 0) in total.
constexpr engine::Vec3 kPlacementOffset{-0.8f, 2.0f, 0.f};

bool Contains(const std::string& name, const char* part) {
  return name.find(part) != std::string::npos;
}

// Level files may leave the rotation out (it reads as all zeros); that and any
// other non-unit quaternion is taken as the nearest orientation, identity for zero.
engine::Quat Orientation(const engine::Quat& q) {
  // Dividing by the length keeps the orientation, so a quaternion of length 2 is halved. The
  // threshold keeps a zero or nearly zero one from being divided by its own length.
  const float length = glm::length(q);
  return length > 1e-6f ? q / length : engine::Quat(1.f, 0.f, 0.f, 0.f);
}

// Resolves the node's boat names in file order, keeping duplicates. A name that is not found is
// reported and skipped, and without a group manager that happens to every name.
std::vector<BoatBehaviour*> BoatsNamed(const PrefabData& node, GroupManager* groups,
                                       const std::function<void(const std::string&)>& fail) {
  std::vector<BoatBehaviour*> list;
  for (const std::string& name : node.BoatName) {
    BoatConfiguration* boat = groups ? groups->GetBoatConfigByName(name) : nullptr;
    if (!boat) {
      fail(engine::Quoted(node.Name) + " lists boat " + engine::Quoted(name) +
           ", but no boat of that name was built before it");
      continue;
    }
    // A boat without a BoatBehaviour is left out with no error, so the list can be shorter than
    // node.BoatName.
    if (auto* behaviour = boat->Owner().GetComponent<BoatBehaviour>()) list.push_back(behaviour);
  }
  return list;
}

}  // namespace

// Records a fault and lets the build go on; the entry is what later makes LoadPrefabFromData
// return false. The prefix needs source_ to be set first.
void PrefabFromJsonLoader::Fail(const std::string& what) {
  errors_.push_back(source_ + ": " + what);
  engine::Log::Error(errors_.back());
}

namespace {

// A level text with what its parse made of it.
struct ParsedLevel {
  std::string name, text;
  // Holds the root node or the error. Failed parses are kept as well, so a broken text repeats its
  // error without being parsed again.
  std::variant<PrefabData, LevelParseError> parsed;
};

// A campaign, the solver and the editor's checks build the same level in one session
// after another: the few texts built last keep their parse, which a build only reads.
// Kept by the name and the whole text, so a text that changed is parsed again.
std::shared_ptr<const ParsedLevel> Parse(const LevelText& level) {
  constexpr size_t kKept = 8;
  // Guards the list only. Parsing runs outside the lock, so a long parse does not hold up other
  // threads; two threads missing the same text may both parse it and add equal entries.
  static std::mutex mutex;
  static std::deque<std::shared_ptr<const ParsedLevel>> kept;  // the last used first
  {
    std::lock_guard lock(mutex);
    auto found = std::find_if(kept.begin(), kept.end(), [&](const auto& entry) {
      return entry->name == level.name && entry->text == level.text;
    });
    if (found != kept.end()) {
      // The pointer is copied first because erase destroys the element and invalidates the
      // iterator. Moving the entry to the front keeps the list in order of use, which the eviction
      // below relies on.
      std::shared_ptr<const ParsedLevel> entry = *found;
      kept.erase(found);
      kept.push_front(entry);
      return entry;
    }
  }
  auto entry = std::make_shared<const ParsedLevel>(
      ParsedLevel{level.name, level.text, ParseLevelText(level.text, level.name)});
  std::lock_guard lock(mutex);
  kept.push_front(entry);
  // A ninth entry drops the one unused for longest. A build still reading it holds its own shared
  // pointer, so that parse stays alive until the build ends.
  if (kept.size() > kKept) kept.pop_back();
  return entry;
}

}  // namespace

bool PrefabFromJsonLoader::LoadPrefabFromData(const LevelText* jsonFile) {
  errors_.clear();
  // No file counts as a success with nothing built, and the errors of the previous load are
  // already gone.
  if (!jsonFile) return true;
  source_ = jsonFile->name;
  const std::shared_ptr<const ParsedLevel> level = Parse(*jsonFile);
  if (auto* error = std::get_if<LevelParseError>(&level->parsed)) {
    // Added as it stands, without the source_ prefix that Fail puts before content faults. Nothing
    // has been built at this point.
    errors_.push_back(error->message);
    engine::Log::Error(error->message);
    return false;
  }
  const PrefabData& root = std::get<PrefabData>(level->parsed);
  InstantiatePrefabFromData(root, &GetTransform());
  // Comes after the build because a container root passes its TemplateName to the group manager as
  // the last step of the walk, and this check then asks the manager for the template.
  CheckRoot(root);
  return errors_.empty();
}

void PrefabFromJsonLoader::CheckRoot(const PrefabData& root) {
  // A root named as a single boat, basement or rail, such as "Rail_1", is not a whole level, so
  // the passenger template and the run bounds are not asked of it.
  const bool leaf = Contains(root.Name, "4_Seat") || Contains(root.Name, "6_Seat") ||
                    Contains(root.Name, "8_Seat") || Contains(root.Name, "Basement") ||
                    Contains(root.Name, "Rail");
  if (leaf) return;
  if (_groupManager && !_groupManager->TemplateSO())
    Fail("the root's \"TemplateName\" " + engine::Quoted(root.TemplateName) +
         " names no passenger template, so no passengers can be made");
  if (auto fault = RunBoundsFault(root)) Fail(*fault);
}

void PrefabFromJsonLoader::InstantiatePrefabFromData(const PrefabData& node,
                                                     engine::Transform* parent) {
  const engine::Vec3 position = node.Position + kPlacementOffset;
  engine::World& world = GetWorld();
  const engine::Quat rotation = Orientation(node.Rotation);
  auto fail = [this](const std::string& what) { Fail(what); };

  // Set by the boat and basement branches, so one name can match both and build both objects. A
  // node that matches a kind whose template is unset falls through to the container code.
  bool handled = false;
  const engine::Template* boatTemplate = nullptr;
  // The first match wins: a name holding both "4_Seat" and "8_Seat" becomes a small boat.
  if (Contains(node.Name, "4_Seat"))
    boatTemplate = _smallBoat;
  else if (Contains(node.Name, "6_Seat"))
    boatTemplate = _mediumBoat;
  else if (Contains(node.Name, "8_Seat"))
    boatTemplate = _largeBoat;
  if (boatTemplate) {
    engine::GameObject& object = world.Instantiate(*boatTemplate, position, rotation, parent);
    object.SetName(node.Name);
    auto* config = object.GetComponent<BoatConfiguration>();
    if (config) {
      // The number is cast as read. Anything but 0 or 1 is reported further down, while the boat
      // stays in the level.
      config->SetTypeOfBoat(static_cast<ETypeOfBoat>(node.TypeOfBoat));
      if (_groupManager) _groupManager->AddBoatToGroup(config, node.Group);
    }
    // An empty group gets its own message. Otherwise only the newest unknown name is compared,
    // which relies on AddBoatToGroup having run just above for this same node.
    if (node.Group.empty())
      Fail("boat " + engine::Quoted(node.Name) + " has no \"Group\"");
    else if (_groupManager && !_groupManager->UnknownGroupNames().empty() &&
             _groupManager->UnknownGroupNames().back() == node.Group)
      Fail("boat " + engine::Quoted(node.Name) + " names group " + engine::Quoted(node.Group) +
           ", which is not a colour group");
    if (node.TypeOfBoat != 0 && node.TypeOfBoat != 1)
      Fail("boat " + engine::Quoted(node.Name) + " has \"TypeOfBoat\" " +
           std::to_string(node.TypeOfBoat) + " (0 normal or 1 hidden)");
    handled = true;
  }
  if (Contains(node.Name, "Basement") && _basement) {
    engine::GameObject& object = world.Instantiate(*_basement, position, rotation, parent);
    if (auto* basement = object.GetComponent<BasementController>()) {
      // Filled before RegisterEvents, so the list is complete when that call runs. Only boats
      // registered earlier in the walk can be found.
      basement->_listOfBoat = BoatsNamed(node, _groupManager, fail);
      basement->RegisterEvents(true);
    }
    handled = true;
  }
  if (Contains(node.Name, "Rail") && _rail) {
    engine::GameObject& object = world.Instantiate(*_rail, position, rotation, parent);
    if (auto* rail = object.GetComponent<RailController>()) {
      rail->_listOfBoat = BoatsNamed(node, _groupManager, fail);
      rail->RegisterBoatEvents(true);
    }
    // Like the handled check below, this leaves before the child loop, so children listed under a
    // rail are not built.
    return;
  }
  if (handled) return;

  engine::GameObject& container = world.CreateObject(node.Name, parent);
  engine::Transform& t = container.GetTransform();
  t.SetLocalPosition(position);
  t.SetRotation(rotation);
  engine::Vec3 scale = node.Scale;
  if (scale.x == 0.f || scale.y == 0.f || scale.z == 0.f) {
    // A flat container would make everything placed in it degenerate; build on at
    // unit scale so the rest of the file can still be checked. A boat or holder
    // whose name lacks its kind's mark lands here too: say what it should say.
    auto meant = MisspeltKind(node);
    Fail(meant ? *meant
               : "container " + engine::Quoted(node.Name) +
                     " has a zero \"Scale\" (missing?), so everything in it would be invisible");
    // All three axes are replaced, not just the zero one: (2, 0, 2) becomes (1, 1, 1). The fault
    // recorded above still makes the load fail.
    scale = engine::Vec3(1.f);
  }
  t.SetLocalScale(scale);
  for (const ComponentData& component : node.Components)
    CreateComponentFromData(container, component, node);
  // Children are built in file order, each with its whole subtree, so a basement can name boats
  // inside an earlier sibling container but not a later one.
  for (const PrefabData& child : node.Children) InstantiatePrefabFromData(child, &t);
  // Runs after the children, so inner containers hand over their values before outer ones and the
  // root comes last.
  if (_groupManager) _groupManager->ImportGroupConfig(node.TemplateName, node.Min, node.Max);
}
