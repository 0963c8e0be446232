/*
 * Assembles the start-up, service and level scenes from two JSON content files and the shared
 * level assets. LevelContent::Load turns the files into templates and tutorial text;
 * RegisterGameScenes then gives the scene manager builders that run when a scene is loaded. The
 * level builder goes through BuildMainScene, which ties controller, VIP booster, screens, camera
 * fitting and tap input together by raw pointer. Many of those pointers, and the ones the builders
 * capture, lead into LevelAssets and LevelContent, so both must outlive the registered scenes and
 * what is built from them.
 */
#include "Level/MainScene.h"

#include "Analytics/FirebaseAnalyticController.h"
#include "Analytics/GameAnalyticController.h"
#include "Boat/Booster/VipSlotBooster.h"
#include "Configuration/GroupManager.h"
#include "Control/ClickDetector.h"
#include "Level/BoardFit.h"
#include "Level/LevelAssets.h"
#include "Level/LevelController.h"
#include "Level/LevelTemplates.h"
#include "Loading/Loading.h"
#include "Monetization/AdsController.h"
#include "PickupPoint/BoatPickupConfiguration.h"
#include "PickupPoint/BoatPickupPoint.h"
#include "PickupPoint/PickupController.h"
#include "PickupPoint/UnlockSlot.h"
#include "PrefabFromJsonLoader.h"
#include "Storage/Db.h"
#include "Tracking/TrackingController.h"
#include "UI/LevelPopups.h"
#include "UI/LevelScreens.h"
#include "UI/UIBooster.h"
#include "engine/game_object.h"
#include "engine/physics/collider.h"
#include "engine/scene.h"
#include "engine/transform.h"
#include "engine/world.h"

namespace {

// Stores the addresses of elements inside the assets' group and passenger template lists, so those
// lists must not move or drop elements while a manager is using them.
void ConfigureGroups(GroupManager& groups, LevelAssets& assets) {
  groups._spawnSO = &assets.spawn;
  groups._colors = assets.colorsInPlay;
  for (GroupSO& group : assets.groups) groups._listGroupSO.push_back(&group);
  for (GroupTemplateSO& t : assets.passengerTemplates) groups._listGroupTemplateSO.push_back(&t);
  ReadGroupBounds(assets.Scene()["group_manager"], groups);
}

// Turns a dock that BuildLevelScene has already made into an ad-unlocked one. The pickup
// configuration is looked up on the dock's own object, so it has to be there before this runs.
void AddExtraDock(engine::World& world, LevelAssets& assets, MainScene& main, const DockNode& node,
                  const ContentNode& tapVolume) {
  engine::GameObject& object = node.dock->Owner();
  auto& slot = object.AddComponent<UnlockSlot>();
  slot.Slot = node.slot;
  slot.ShowSlotPopupEvent = &assets.channels.openExtraDock;
  slot.ShowRevivePopupEvent = &assets.channels.offerRevive;
  slot._config = object.GetComponent<BoatPickupConfiguration>();
  slot._type = ETypeOfSlot::Ads;
  slot._levelState = &assets.levelState;
  // The dock's own volume is kept out of casts; taps hit this one.
  engine::GameObject& tap = world.CreateObject("AdsSlot", &object.GetTransform());
  tap.SetTag("AdsSlot");
  tap.AddComponent<engine::BoxCollider>(tapVolume["size"].Vec3(), tapVolume["center"].Vec3())
      .SetTrigger(true);
  // BuildMainScene later hands this list to the controller as its ad slots, so extra docks are
  // added before that point.
  main.extraDocks.push_back(&slot);
}

}  // namespace

std::unique_ptr<LevelContent> LevelContent::Load(LevelAssets& assets) {
  const std::filesystem::path file = assets.ContentDir() / "level.json";
  const std::filesystem::path uiFile = assets.ContentDir() / "ui.json";
  // The constructor is private, which rules out std::make_unique. Living on the heap also keeps
  // the addresses of the templates and the tutorial text fixed when the returned pointer is moved.
  std::unique_ptr<LevelContent> content(
      new LevelContent(LoadContentFile(file.string()), LoadContentFile(uiFile.string())));
  const ContentNode& node = content->node_;
  // The builders below keep this pointer and use it each time a template is built, long after Load
  // has returned.
  LevelAssets* a = &assets;
  for (const ContentNode& spec : node["decorations"].Items()) {
    // The node is captured by value because the loop variable is gone by the time the template is
    // built. Appending to a deque leaves earlier elements in place, so pointers to decorations
    // stay good.
    content->decorations.push_back({spec["name"].String(), [a, spec](engine::GameObject& root) {
                                      for (const ContentNode& part : spec["parts"].Items())
                                        AddMeshPart(*a, root, part);
                                    }});
  }
  const ContentNode tutorial = node["tutorial_level"];
  auto level = ReadLevelFile(assets.ContentDir() / tutorial.String());
  // ReadLevelFile yields either the level or an error text. Failing through the node ties the
  // error to the "tutorial_level" entry; the std::get below needs the level alternative and would
  // throw on an error text.
  if (auto* error = std::get_if<std::string>(&level)) tutorial.Fail(*error);
  content->tutorialLevel = std::get<LevelText>(level);
  content->tutorialMap = {
      "TutorialMap", [a, ui = content->ui_["tutorial"]](engine::GameObject& root) {
        engine::World& world = root.GetWorld();
        engine::GameObject& manager = world.CreateObject("GroupManager", &root.GetTransform());
        // The tutorial gets a group manager of its own, and the loader below is pointed at it
        // rather than at the one BuildLevelScene made for the main level.
        auto& groups = manager.AddComponent<GroupManager>();
        ConfigureGroups(groups, *a);
        engine::GameObject& boats = world.CreateObject("LevelContent", &root.GetTransform());
        auto& loader = boats.AddComponent<PrefabFromJsonLoader>();
        loader._smallBoat = &a->smallBoat;
        loader._mediumBoat = &a->mediumBoat;
        loader._largeBoat = &a->largeBoat;
        loader._basement = &a->basement;
        loader._rail = &a->rail;
        loader._groupManager = &groups;
        BuildTutorial(root, ui, *a);
      }};
  return content;
}

// The order matters: the level scene supplies docks, queue, pickup and loader; the controller
// object is wired from those; the screens need the controller, booster and loading; and the camera
// fit needs the screens. The returned struct holds plain pointers to objects living in the scene,
// so it must not be used after the scene is gone.
MainScene BuildMainScene(engine::Scene& scene, LevelAssets& assets, LevelContent& content) {
  engine::World& world = scene.GetWorld();
  const ContentNode& spec = content.Node();
  MainScene main;
  main.level = BuildLevelScene(world, assets, &scene);
  engine::Transform* root = &main.level.root->GetTransform();

  for (const DockNode& node : main.level.docks)
    if (node.slot->TypeOfSlot == ETypeOfSlot::Ads)
      AddExtraDock(world, assets, main, node, spec["extra_dock_tap_volume"]);

  engine::GameObject& object = world.CreateObject("LevelController", root);
  // Kept inactive while components are added and their fields filled, so that none of them wakes
  // half wired. It is switched on again once the screens exist.
  object.SetActive(false);
  auto& vip = object.AddComponent<VipSlotBooster>();
  // Takes the first VIP dock and stops. With docks typed Free, Ads, Vip, Vip, the first two are
  // skipped, the third is wired and the fourth is never looked at. With no VIP dock these three
  // fields are left as the component set them.
  for (const DockNode& node : main.level.docks) {
    if (node.slot->TypeOfSlot != ETypeOfSlot::Vip) continue;
    vip._vipSlot = node.slot;
    vip._firstPoint = node.dock->RotateLocation;
    vip._destination = node.dock->DockTransform;
    break;
  }
  const ContentNode vipSpec = spec["vip"];
  vip._vipSlotSO = &assets.openVipSlot;
  vip._showMessageEventSO = &assets.channels.showMessage;
  vip._hideMessageEventSO = &assets.channels.hideMessage;
  vip._showBoosterEvent = &assets.channels.boostersUsed;
  vip._levelState = &assets.levelState;
  vip._getHeight = vipSpec["arc_height"].Float();
  vip._arcSeconds = vipSpec["arc_seconds"].Float();
  vip._glideSeconds = vipSpec["glide_seconds"].Float();
  main.vip = &vip;

  auto& loading = object.AddComponent<Loading>();
  main.loading = &loading;

  auto& level = object.AddComponent<LevelController>();
  Channels& channels = assets.channels;
  level._destroyBoatEvent = &channels.boatGone;
  level._showNextLevelEvent = &channels.levelCleared;
  level._loseEvent = &channels.levelLost;
  level._winEvent = &channels.continueLevel;
  level._showReviveEvent = &channels.outOfSpace;
  level._cancelReviveEvent = &channels.reviveCancelled;
  level._pickupController = main.level.pickup;
  level._pickupPointSO = &assets.checkPoints;
  level._gameManager = main.level.queue;
  level._groupManager = main.level.groups;
  level._prefabLoader = main.level.loader;
  level._vipSlotBooster = &vip;
  level._trackingController = &object.AddComponent<TrackingController>();
  level._loadingScreen = &loading;
  level._tutorialMap = {&content.tutorialMap, &content.tutorialLevel};
  level._levelMapSO = &assets.levelMap;
  // The pointer is read as the scene is built, so changing the override afterwards affects only
  // level scenes built later.
  level._levelOverride = content.levelOverride;
  for (const engine::Template& t : content.decorations) level._listLevelMap.push_back(&t);
  // Levels go under the loader's own object. The screens get that same object as their board, and
  // the tap detector gets this transform as its boats' parent, so the three have to stay in
  // agreement.
  level._levelTransformParent = &main.level.loader->Owner().GetTransform();
  level._mapTransformParent = &world.CreateObject("Decoration", root).GetTransform();
  level._listAdsSlot = main.extraDocks;
  // Docks of every type go in here, so an ad dock is in both lists: with five docks, one of them
  // Ads, this adds five slots while the ad list holds one.
  for (const DockNode& node : main.level.docks) level._listSlot.push_back(node.slot);
  level._levelState = &assets.levelState;
  level._bgmVolume = spec["bgm_volume"].Float();
  main.controller = &level;

  LevelScreenTargets targets;
  targets.channels = &channels;
  targets.plainPopup = &channels.showPlainPopup;
  targets.level = &level;
  targets.queue = main.level.queue;
  targets.vip = &vip;
  targets.loading = &loading;
  targets.board = &main.level.loader->Owner();
  // Must follow the wiring above, since the targets carry the level, booster and loading pointers,
  // and must come before the camera fit, which reads the title bar, boosters and clearance from
  // the result.
  main.screens = BuildLevelScreens(world, root, content.Ui()["level"], assets, targets);
  main.popups = main.screens.popups;
  object.SetActive(true);

  // Without a camera no fit is made and main.fit stays null, so users of the struct must check it.
  if (engine::Camera* camera = main.level.camera) {
    auto& board = camera->Owner().AddComponent<BoardFit>();
    board._camera = camera;
    board._top = main.screens.titleBar;
    board._bottom = main.screens.boosters->_obj;
    board._clearance = main.screens.clearance;
    board._boardLow = main.level.boardLow;
    board._boardHigh = main.level.boardHigh;
    board._margin = main.level.fitMargin;
    main.fit = &board;
  }

  engine::GameObject& input = world.CreateObject("ClickDetector", root);
  auto& click = input.AddComponent<ClickDetector>();
  const ContentNode tap = spec["tap"];
  click._vipSlotSO = &assets.openVipSlot;
  click._vipBooster = &vip;
  click._levelState = &assets.levelState;
  click._timeDuration = tap["idle_hint_seconds"].Float();
  click._hintRecheckSeconds = tap["idle_hint_recheck_seconds"].Float();
  click._boats = level._levelTransformParent;
  click._waterLevel = main.level.waterLevel;
  click._pickupController = main.level.pickup;
  click._clickParticle = &AddParticle(input, "ClickParticle", tap["particle"], true);
  main.input = &click;
  return main;
}

// Nothing is built here; the builders run later, on each load of their scene. They capture the
// assets and content by pointer, and the start-up time by value, so later edits to that node do
// not change it.
void RegisterGameScenes(engine::World& world, LevelAssets& assets, LevelContent& content,
                        std::function<void(MainScene&)> onLevelScene) {
  engine::SceneManager& scenes = world.Scenes();
  LevelAssets* a = &assets;
  LevelContent* c = &content;
  const float startupSeconds = content.Node()["loading"]["startup_seconds"].Float();
  scenes.Register(kStartupScene, [startupSeconds, a, c](engine::Scene& scene) {
    // The screen is built first because the loading component needs its progress bar.
    engine::UiSlider* bar = BuildStartupScreen(scene, c->Ui()["startup"], *a);
    auto& loading = scene.CreateObject("LoadingScene").AddComponent<LoadingScene>();
    loading._loadingTime = startupSeconds;
    loading._progressSlider = bar;
  });
  // The run's services: each registers when it wakes and survives the loads that
  // follow; a copy built when one is already alive removes itself.
  scenes.Register(kTrackingScene, [](engine::Scene& scene) {
    scene.CreateObject("Db").AddComponent<Storage::Db>();
    scene.CreateObject("AdsController").AddComponent<AdsController>();
    auto& game = scene.CreateObject("GameAnalyticController")
                     .AddComponent<KX::Analytic::GameAnalyticController>();
    game.dontDestroyOnLoad = true;
    auto& app = scene.CreateObject("FirebaseAnalyticController")
                    .AddComponent<KX::Analytic::FirebaseAnalyticController>();
    app.dontDestroyOnLoad = true;
  });
  scenes.Register(kLevelScene, [a, c, onLevelScene](engine::Scene& scene) {
    MainScene main = BuildMainScene(scene, *a, *c);
    // The struct is local to this builder, so a callback that wants to keep anything must copy it
    // out rather than hold the reference. An empty callback is allowed and skipped.
    if (onLevelScene) onLevelScene(main);
  });
}
