/*
 * Turns the authored scene content into a tree of engine objects and hands back plain pointers to
 * the parts that later steps need. BuildLevelScene runs the small builders in a fixed order,
 * because later ones read what earlier ones left in the LevelScene: the queue needs the docks, and
 * the group manager needs the navigator and the queue. The components point into LevelAssets
 * (slots, templates, event channels, clips), so the assets must outlive the scene. StartLevel then
 * works on a built scene: it loads a level file and goes on to the groups, destinations and
 * passengers if the load gave no errors.
 */
#include "Level/LevelScene.h"

#include "Audio/AudioManager.h"
#include "Configuration/GroupManager.h"
#include "Configuration/PointNavigator.h"
#include "GameController.h"
#include "Level/LevelAssets.h"
#include "Level/LevelTemplates.h"
#include "NPC/QueueHeadMarker.h"
#include "NPC/QueueLook.h"
#include "PickupPoint/BoatPickupConfiguration.h"
#include "PickupPoint/BoatPickupPoint.h"
#include "PickupPoint/PickupController.h"
#include "PrefabFromJsonLoader.h"
#include "engine/game_object.h"
#include "engine/physics/camera.h"
#include "engine/physics/collider.h"
#include "engine/physics/defaults.h"
#include "engine/render/renderers.h"
#include "engine/scene.h"
#include "engine/transform.h"
#include "engine/world.h"

namespace {

// Sets the position after the parent is known and with SetPosition, so the authored point is a
// place in the scene and not an offset from the parent. A dock's berth, turn and exit points can
// thus share one frame; true offsets go through SetLocalPosition instead.
engine::GameObject& Node(engine::World& world, std::string name, engine::Transform* parent,
                         const engine::Vec3& position) {
  engine::GameObject& node = world.CreateObject(std::move(name), parent);
  node.GetTransform().SetPosition(position);
  return node;
}

// Fail throws, so the first value that breaks a rule ends the whole build, and the lines below
// each check can rely on it.
void BuildCamera(engine::World& world, LevelScene& scene, const ContentNode& spec) {
  engine::GameObject& object = world.CreateObject("Main Camera", &scene.root->GetTransform());
  object.SetTag(std::string(engine::physics_defaults::kMainCameraTag));
  engine::Transform& t = object.GetTransform();
  t.SetPosition(spec["position"].Vec3());
  // The authored look_at is a point, so the view direction is a difference: from (0, 10, -10)
  // towards (0, 0, 0) it is (0, -10, 10).
  t.SetRotation(engine::LookRotation(spec["look_at"].Vec3() - spec["position"].Vec3()));
  auto& camera = object.AddComponent<engine::Camera>();
  // A field of view of 0 or a straight angle and more shows nothing; so does an empty view.
  const float fov = spec["fov"].Float();
  // Written as a negated "inside the range" so that NaN, which fails every comparison, is refused
  // too. The viewport and margin checks use the same form.
  if (!(fov > 0 && fov < 180))
    spec["fov"].Fail("must be an angle in degrees above 0 and below 180");
  const engine::Vec2 viewport = spec["viewport"].Vec2();
  if (!(viewport.x > 0 && viewport.y > 0))
    spec["viewport"].Fail("must be a width and a height above 0");
  camera.SetFieldOfView(fov);
  camera.SetViewportSize(viewport);
  scene.camera = &camera;
  // The box kept between the title and the bars (BoardFit, built with the interface).
  const ContentNode fit = spec["fit"];
  scene.boardLow = fit["board_low"].Vec3();
  scene.boardHigh = fit["board_high"].Vec3();
  // The box needs some extent along each axis: low (-5, 0, -5) with high (5, 0, 5) is refused,
  // because y is equal in both.
  if (!glm::all(glm::lessThan(scene.boardLow, scene.boardHigh)))
    fit["board_high"].Fail("must lie above board_low along every axis");
  scene.fitMargin = fit["margin"].Float();
  if (!(scene.fitMargin >= 0)) fit["margin"].Fail("must be a number of pixels, 0 or more");
}

// Builds trigger boxes that other code can tell apart by their authored tag. The authored centre
// becomes the node's position, so the collider needs a size alone.
void BuildVolumes(engine::World& world, LevelAssets& assets, LevelScene& scene,
                  const ContentNode& list) {
  for (const ContentNode& spec : list.Items()) {
    engine::GameObject& object =
        Node(world, spec["name"].String(), &scene.root->GetTransform(), spec["center"].Vec3());
    object.SetTag(spec["tag"].String());
    // Volumes can be hit by casts unless the file says otherwise; moving one to the ignore layer
    // hides it from them while it stays a trigger.
    if (!spec.Bool("seen_by_casts", true))
      object.SetLayer(engine::physics_defaults::kIgnoreRaycastLayer);
    object.AddComponent<engine::BoxCollider>(spec["size"].Vec3()).SetTrigger(true);
    if (spec.Has("material")) {
      // A volume without a material has no mesh and so is not drawn. One with a material gets a
      // mesh of the collider's size, so that what is seen matches what is touched.
      auto& mesh = object.AddComponent<engine::MeshRenderer>();
      mesh.size = spec["size"].Vec3();
      mesh.SetMaterial(assets.MaterialNamed(spec["material"].String(), spec));
    }
  }
}

// The navigator keeps the transforms of its point nodes, not their coordinates, so these nodes
// must live as long as it does.
void BuildNavigator(engine::World& world, LevelScene& scene, const ContentNode& spec) {
  engine::GameObject& object = world.CreateObject("PointNavigator", &scene.root->GetTransform());
  auto& navigator = object.AddComponent<PointNavigator>();
  engine::Transform* parent = &object.GetTransform();
  navigator._topLeftPoint = &Node(world, "TopLeft", parent, spec["top_left"].Vec3()).GetTransform();
  navigator._topRightPoint =
      &Node(world, "TopRight", parent, spec["top_right"].Vec3()).GetTransform();
  navigator._botLeftPoint = &Node(world, "BotLeft", parent, spec["bot_left"].Vec3()).GetTransform();
  navigator._botRightPoint =
      &Node(world, "BotRight", parent, spec["bot_right"].Vec3()).GetTransform();
  navigator._defaultPoint = &Node(world, "Default", parent, spec["default"].Vec3()).GetTransform();
  scene.navigator = &navigator;
}

// Compares the exact spelling, case included: "free" is refused. No return follows Fail because it
// throws.
ETypeOfSlot SlotKind(const ContentNode& node) {
  const std::string kind = node.String();
  if (kind == "Free") return ETypeOfSlot::Free;
  if (kind == "Ads") return ETypeOfSlot::Ads;
  if (kind == "Vip") return ETypeOfSlot::Vip;
  node.Fail("must be Free, Ads or Vip");
}

// Takes the places and volumes from each dock's own entry, and from `common` what the docks share:
// the removal delay, the bounce scale and the marker pictures.
void BuildDocks(engine::World& world, LevelAssets& assets, LevelScene& scene,
                const ContentNode& list, const ContentNode& common) {
  // Without a dock no boat can be sent and no level ends.
  if (list.Items().empty()) list.Fail("must list at least one dock");
  const ContentNode sprites = common["sprites"];
  size_t index = 0;
  for (const ContentNode& spec : list.Items()) {
    // Slots already in the assets are reused by position, and the list only grows. With 3 slots
    // and 5 docks two are added; with 5 slots and 3 docks the last two keep their old values.
    // Building another scene from the same assets overwrites the name and kind of the slots it
    // uses.
    if (assets.slots.size() <= index) assets.slots.emplace_back();
    SlotSO& slot = assets.slots[index++];
    slot.name = spec["name"].String();
    slot.TypeOfSlot = SlotKind(spec["kind"]);

    engine::GameObject& object =
        Node(world, slot.name, &scene.root->GetTransform(), spec["berth"].Vec3());
    // Wired while inactive: the dock wakes with every reference in place.
    object.SetActive(false);
    object.SetLayer(engine::physics_defaults::kIgnoreRaycastLayer);
    engine::Transform* parent = &object.GetTransform();
    // The box carries its own centre, so the node itself can stay exactly at the berth, which is
    // also the DockTransform.
    const ContentNode volume = spec["volume"];
    object.AddComponent<engine::BoxCollider>(volume["size"].Vec3(), volume["center"].Vec3())
        .SetTrigger(true);
    auto& dock = object.AddComponent<BoatPickupPoint>();
    dock.SlotSO = &slot;
    dock.DockTransform = parent;
    dock.RotateLocation = &Node(world, "Turn", parent, spec["turn"].Vec3()).GetTransform();
    // Optional: without the key the dock keeps its component's own default for ApproachLocation.
    if (spec.Has("approach"))
      dock.ApproachLocation =
          &Node(world, "Approach", parent, spec["approach"].Vec3()).GetTransform();
    dock._locationToPickup = &Node(world, "Pickup", parent, spec["pickup"].Vec3()).GetTransform();
    dock._lastCheckPoint = &Node(world, "ExitEnd", parent, spec["exit_end"].Vec3()).GetTransform();
    dock._timeDelayToRemoveBoat = common["remove_delay"].Float();
    dock._scaleVector = common["bounce_scale"].Vec3();
    if (spec.Has("floor")) AddMeshPart(assets, object, spec["floor"]);

    const ContentNode markerSpec = spec["marker"];
    engine::GameObject& marker = world.CreateObject("Marker", parent);
    marker.GetTransform().SetLocalPosition(markerSpec["offset"].Vec3());
    marker.GetTransform().SetLocalEulerAngles(markerSpec.Vec3("euler", engine::Vec3(0.f)));
    auto& sprite = marker.AddComponent<engine::SpriteRenderer>();
    sprite.size = markerSpec["size"].Vec2();
    // The marker keeps its authored turn, for instance flat on the water, and does not swing round
    // to the camera.
    sprite.billboard = false;
    dock._sprites = &marker;
    auto& layout = object.AddComponent<BoatPickupConfiguration>();
    layout._listSprite.push_back(&sprite);
    // The three pictures are set on each dock whatever its kind. The renderer gets no picture
    // here; the layout reaches it through _listSprite.
    layout._defaultSprite = assets.SpriteNamed(sprites["Free"].String(), sprites["Free"]);
    layout._adsSprite = assets.SpriteNamed(sprites["Ads"].String(), sprites["Ads"]);
    layout._vipSprite = assets.SpriteNamed(sprites["Vip"].String(), sprites["Vip"]);
    object.SetActive(true);
    // Docks are kept in file order, and BuildQueue passes them on in that order.
    scene.docks.push_back({&dock, &slot});
  }
}

// Sets the look of the figure but no text. BuildQueue gives the one returned mesh to both the
// pickup controller and the queue.
engine::TextMesh& AddText(engine::World& world, LevelAssets& assets, engine::Transform* parent,
                          const ContentNode& spec) {
  engine::GameObject& object = world.CreateObject("WaitingCount", parent);
  object.GetTransform().SetLocalPosition(spec["offset"].Vec3());
  auto& text = object.AddComponent<engine::TextMesh>();
  text.height = spec["height"].Float();
  text.color = spec["color"].Color();
  // A plate behind the figure, so that it reads on the walkway whatever its colour.
  if (spec.Has("plate")) {
    const ContentNode plate = spec["plate"];
    auto& sprite = object.AddComponent<engine::SpriteRenderer>();
    sprite.size = plate["size"].Vec2();
    sprite.SetSprite(assets.SpriteNamed(plate["sprite"].String(), plate["sprite"]));
  }
  return text;
}

// The component sits on an outer node that stays active, and the sprite on an inner one that
// starts hidden. Showing or hiding the sprite's node therefore does not switch off the component
// that holds it.
void AddHeadMarker(engine::World& world, LevelAssets& assets, engine::Transform* parent,
                   GameController& queue, const ContentNode& look) {
  engine::GameObject& object = world.CreateObject("QueueHead", parent);
  auto& marker = object.AddComponent<QueueHeadMarker>();
  engine::GameObject& shown = world.CreateObject("QueueHeadMarker", &object.GetTransform());
  shown.SetActive(false);
  auto& sprite = shown.AddComponent<engine::SpriteRenderer>();
  sprite.size = look["size"].Vec2();
  sprite.SetSprite(assets.SpriteNamed(look["sprite"].String(), look["sprite"]));
  marker._queue = &queue;
  marker._marker = &sprite;
  marker._offset = look["offset"].Vec3();
}

engine::PathKind PathKindNamed(const ContentNode& node) {
  const std::string kind = node.String();
  if (kind == "CatmullRom") return engine::PathKind::CatmullRom;
  if (kind == "Linear") return engine::PathKind::Linear;
  node.Fail("must be CatmullRom or Linear");
}

// Builds the walkway first, then the pickup area, then the queue that refers to both. BuildDocks
// must have run, since the dock pointers come from scene.docks.
void BuildQueue(engine::World& world, LevelAssets& assets, LevelScene& scene,
                const ContentNode& walkway) {
  engine::Transform* root = &scene.root->GetTransform();
  engine::GameObject& path = world.CreateObject("Walkway", root);
  // Each pass of the loop overwrites this, so it ends as the point listed last: of Point_0,
  // Point_1 and Point_2 it is Point_2. The pickup area is placed there, so the order of the points
  // in the file matters.
  engine::Transform* head = nullptr;
  int index = 0;
  for (const ContentNode& point : walkway["points"].Items())
    head = &Node(world, "Point_" + std::to_string(index++), &path.GetTransform(), point.Vec3())
                .GetTransform();
  // An empty list leaves `head` null, and its position is read just below.
  if (!head) walkway["points"].Fail("must list at least one point");

  std::vector<BoatPickupPoint*> docks;
  for (const DockNode& d : scene.docks) docks.push_back(d.dock);

  engine::GameObject& area = Node(world, "PickupController", root, head->Position());
  // Switched on again after the last field is set, as with the docks; a field added later belongs
  // before that call.
  area.SetActive(false);
  area.SetLayer(engine::physics_defaults::kIgnoreRaycastLayer);
  auto& volume = area.AddComponent<engine::BoxCollider>(walkway["head_volume"]["size"].Vec3());
  volume.SetTrigger(true);
  engine::TextMesh& waiting = AddText(world, assets, &area.GetTransform(), walkway["waiting_text"]);
  auto& pickup = area.AddComponent<PickupController>();
  pickup._pickupPoints = docks;
  pickup._pickupPointSO = &assets.checkPoints;
  pickup._boxCollider = &volume;
  pickup._amount = &assets.spawn;
  pickup._waitingAmount = &waiting;
  pickup._loseEvent = &assets.channels.outOfSpace;
  area.SetActive(true);
  scene.pickup = &pickup;

  engine::GameObject& spawn = Node(world, "Spawn", root, walkway["spawn"].Vec3());
  engine::GameObject& controller = world.CreateObject("GameController", root);
  controller.SetActive(false);
  auto& queue = controller.AddComponent<GameController>();
  queue._pickupController = &pickup;
  queue._pickupPoints = docks;
  queue._spawnSO = &assets.spawn;
  queue._fistPathParent = &path.GetTransform();
  queue._spawnLocation = &spawn.GetTransform();
  queue._pathType = PathKindNamed(walkway["path_type"]);
  // The address of the template is taken, not a passenger. MakeLevelTemplates must have filled it
  // before a passenger is built from it.
  queue._npcPrefab = &assets.passenger;
  queue._timeDuration = walkway["walk_seconds"].Float();
  queue._timeDelayToShowEmoji = walkway["emoji_delay"].Float();
  // The text, the trigger volume and the spawn data are the same objects the pickup controller
  // holds, so a change made through one is seen by the other.
  queue._waitingAmount = &waiting;
  queue._collider = &volume;
  queue._showMessageEvent = &assets.channels.showMessage;
  queue._showBoosterEvent = &assets.channels.boostersUsed;
  queue._levelState = &assets.levelState;
  controller.SetActive(true);
  scene.queue = &queue;
  // Recolouring and the head marker are extras: without its key, the component is not added at
  // all.
  if (walkway.Has("recolour")) {
    const ContentNode look = walkway["recolour"];
    auto& recolour = controller.AddComponent<QueueLook>();
    recolour._queue = &queue;
    recolour._seconds = look["seconds"].Float();
    recolour._hop = look["hop"].Float();
    recolour._stepFarthest = look["step_farthest"].Float();
  }
  if (walkway.Has("head_marker")) AddHeadMarker(world, assets, root, queue, walkway["head_marker"]);
}

// The sound player stands beside the level's root, not below it, and LevelScene has no pointer to
// it, so code that clears the root's children does not reach it.
void BuildAudio(engine::World& world, LevelAssets& assets, engine::Scene* into) {
  engine::GameObject& object =
      into ? into->CreateObject("AudioManager") : world.CreateObject("AudioManager");
  // Woken only once it is whole: a second sound player (another level scene alive in the
  // process) removes itself as it wakes, and must not be written to after that.
  object.SetActive(false);
  auto& bgm = object.AddComponent<engine::AudioSource>();
  bgm.loop = true;
  auto& sfx = object.AddComponent<engine::AudioSource>();
  auto& audio = object.AddComponent<AudioManager>();
  audio._bgmSource = &bgm;
  audio._sfxSource = &sfx;
  // The player stores the addresses of the clips in the assets, in their listed order, and copies
  // no sound data.
  for (const engine::AudioClip& clip : assets.bgmClips) audio._bgmClips.push_back(&clip);
  for (const engine::AudioClip& clip : assets.sfxClips) audio._sfxClips.push_back(&clip);
  object.SetActive(true);
}

}  // namespace

// Both values are checked before either is written, so a throw leaves the manager as it was. The
// fault names a key the file really has: with a held max of 6 and only a min of 8, "min" is
// blamed; with a held min of 3 and only a max of 2, "max" is. If both are given, "min" is blamed.
// Equal bounds pass.
void ReadGroupBounds(const ContentNode& bounds, GroupManager& groups) {
  const int32_t min = bounds.Int("min", groups._min);
  const int32_t max = bounds.Int("max", groups._max);
  if (min > max && bounds.Has("min"))
    bounds["min"].Fail("is above \"max\" (" + std::to_string(max) + ")");
  if (min > max) bounds["max"].Fail("is below \"min\" (" + std::to_string(min) + ")");
  groups._min = min;
  groups._max = max;
}

LevelScene BuildLevelScene(engine::World& world, LevelAssets& assets, engine::Scene* into) {
  const ContentNode& content = assets.Scene();
  LevelScene scene;
  // `into` matters for the root and the sound player; the other nodes are created below the root.
  scene.root = into ? &into->CreateObject("Level") : &world.CreateObject("Level");
  BuildCamera(world, scene, content["camera"]);
  for (const ContentNode& part : content["harbour"].Items()) AddMeshPart(assets, *scene.root, part);
  BuildVolumes(world, assets, scene, content["board"]["volumes"]);
  scene.waterLevel = content["board"]["water_level"].Float();
  BuildNavigator(world, scene, content["board"]["navigator"]);
  BuildDocks(world, assets, scene, content["docks"], content["dock"]);
  BuildQueue(world, assets, scene, content["walkway"]);

  engine::GameObject& manager = world.CreateObject("GroupManager", &scene.root->GetTransform());
  auto& groups = manager.AddComponent<GroupManager>();
  groups._spawnSO = &assets.spawn;
  groups._colors = assets.colorsInPlay;
  // The manager points at the elements of the assets' own lists, so these must stay in place while
  // the scene is in use.
  for (GroupSO& group : assets.groups) groups._listGroupSO.push_back(&group);
  for (GroupTemplateSO& t : assets.passengerTemplates) groups._listGroupTemplateSO.push_back(&t);
  groups._pointNavigator = scene.navigator;
  ReadGroupBounds(content["group_manager"], groups);
  scene.groups = &groups;
  // The queue was activated in BuildQueue, before the group manager existed, so the link is made
  // here. Code that runs as the queue wakes cannot count on it.
  scene.queue->_groupManager = &groups;

  engine::GameObject& content_root =
      world.CreateObject("LevelContent", &scene.root->GetTransform());
  auto& loader = content_root.AddComponent<PrefabFromJsonLoader>();
  loader._smallBoat = &assets.smallBoat;
  loader._mediumBoat = &assets.mediumBoat;
  loader._largeBoat = &assets.largeBoat;
  loader._basement = &assets.basement;
  loader._rail = &assets.rail;
  loader._groupManager = &groups;
  scene.loader = &loader;

  BuildAudio(world, assets, into);
  return scene;
}

// The errors are checked before anything else is started, and an early return does not undo what
// the loader may have built.
std::vector<std::string> StartLevel(LevelScene& scene, const LevelText& level) {
  scene.loader->LoadPrefabFromData(&level);
  std::vector<std::string> errors = scene.loader->Errors();
  if (!errors.empty()) return errors;
  scene.groups->ConfigurationGroup();
  scene.pickup->GetDestination();
  // The template is asked for after ConfigurationGroup has run on the loaded level; asked for
  // earlier, it could not reflect that run.
  scene.queue->InitialSetup(scene.groups->TemplateSO());
  return errors;
}
