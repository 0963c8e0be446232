/*
 * Builds trees of interface objects from content nodes, then points components at elements looked
 * up by name. A tree stays inactive while it is built, so components have their channels, buttons
 * and panels before their OnEnable subscribes to them. BuildLevelScreens fills one LevelScreens
 * record from top to bottom, and later steps read earlier entries: the tips need the message bar,
 * the loading screen needs the win panel, and the popup watcher needs the win, lose, slot and
 * pause parts. An element of the wrong kind is reported through the content node's Fail.
 */
#include "UI/LevelScreens.h"

#include "Boat/Booster/VipSlotBooster.h"
#include "GameController.h"
#include "Level/Channels.h"
#include "Level/LevelAssets.h"
#include "Level/LevelController.h"
#include "Level/LevelTemplates.h"
#include "Loading/Loading.h"
#include "Tutorial/FirstTutorial.h"
#include "Tutorial/LevelTips.h"
#include "Tutorial/TipBar.h"
#include "UI/BannerClearance.h"
#include "UI/LevelPopups.h"
#include "UI/ToggleUI.h"
#include "UI/UIBooster.h"
#include "UI/UINextLevel.h"
#include "UI/UIOutOfSlot.h"
#include "UI/UIPause.h"
#include "UI/UIShowPopup.h"
#include "UI/UIShowSlotPopup.h"
#include "UI/UITitle.h"
#include "UI/UiBuilder.h"
#include "engine/game_object.h"
#include "engine/render/renderers.h"
#include "engine/scene.h"
#include "engine/transform.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_graphics.h"
#include "engine/ui/ui_rect.h"
#include "engine/world.h"

namespace {

// Hands the root back still inactive: the caller wires its components and then has to call
// SetActive(true), or the canvas never shows.
engine::GameObject& Canvas(engine::GameObject& root, const ContentNode& ui, LevelAssets& assets) {
  engine::World& world = root.GetWorld();
  root.SetActive(false);
  auto& canvas = root.AddComponent<engine::UiCanvas>();
  canvas.sortOrder = ui["sort_order"].Int();
  for (const ContentNode& element : ui["elements"].Items())
    BuildUiElement(world, &root.GetTransform(), element, assets);
  return root;
}

engine::UiButton* ButtonIn(engine::GameObject& root, const char* name, const ContentNode& where) {
  engine::GameObject& object = UiChild(root, name, where);
  auto* button = object.GetComponent<engine::UiButton>();
  if (!button) where.Fail("element \"" + std::string(name) + "\" must be a button");
  return button;
}

// The text may belong to a descendant of the element, which is how a button's caption is reached
// from the button's own object.
engine::UiText* TextOf(engine::GameObject& object, const ContentNode& where) {
  auto* text = object.GetComponentInChildren<engine::UiText>(true);
  if (!text) where.Fail("element \"" + object.Name() + "\" must have a text");
  return text;
}

float PositiveSeconds(const ContentNode& node) {
  const float value = node.Float();
  // Negated rather than written as value <= 0 so that NaN is refused too, since every comparison
  // with NaN is false: 0.5 passes, while 0, -1 and NaN fail.
  if (!(value > 0.f)) node.Fail("must be a number of seconds above 0");
  return value;
}

LevelTips::Line TipLine(const ContentNode& node) {
  return {node["name"].String(), node["text"].String()};
}

void BuildTips(engine::World& world, engine::Transform* parent, engine::GameObject& root,
               const ContentNode& ui, LevelAssets& assets, LevelScreens& s,
               engine::GameObject* board) {
  const ContentNode node = ui["tips"];
  auto& tips = root.AddComponent<TipBar>();
  tips._panel = &UiChild(root, "TipBar", ui);
  tips._text = TextOf(*tips._panel, ui);
  tips._seconds = PositiveSeconds(node["seconds"]);
  tips._yieldTo = s.message ? s.message->_obj : nullptr;
  // The hand is a sprite in the level's world, so it hangs under the level's parent and not under
  // the canvas. Without a parent no hand is made, and its size, sprite and offset are not read
  // from the content.
  if (parent) {
    engine::GameObject& hand = world.CreateObject("TipHand", parent);
    hand.SetActive(false);
    auto& sprite = hand.AddComponent<engine::SpriteRenderer>();
    sprite.size = node["hand_size"].Vec2();
    sprite.SetSprite(assets.SpriteNamed(node["hand_sprite"].String(), node["hand_sprite"]));
    tips._hand = &hand;
    tips._handOffset = node["hand_offset"].Vec3();
  }
  s.tips = &tips;
  auto& level = root.AddComponent<LevelTips>();
  level._tips = &tips;
  level._board = board;
  const ContentNode hints = node["hints"];
  level._hiddenHint = TipLine(hints["hidden"]);
  level._basementHint = TipLine(hints["basement"]);
  level._railHint = TipLine(hints["rail"]);
  for (const ContentNode& line : node["boosters"].Items())
    level._boosterTips.push_back(TipLine(line));
  level._boosterFromLevel = node["booster_from_level"].Int();
  s.levelTips = &level;
}

}  // namespace

// Needs t.channels, which is used without a test; the level, queue, vip and loading targets may be
// null, and then only their own wiring is left out.
LevelScreens BuildLevelScreens(engine::World& world, engine::Transform* parent,
                               const ContentNode& ui, LevelAssets& assets,
                               const LevelScreenTargets& t) {
  LevelScreens s;
  engine::GameObject& root = Canvas(world.CreateObject("LevelCanvas", parent), ui, assets);
  s.canvas = &root;
  const ContentNode& where = ui;
  // Components below keep the addresses of this struct's members, so the channels have to outlive
  // the canvas.
  Channels& channels = *t.channels;

  s.title = &root.AddComponent<UITitle>();
  s.titleBar = &UiChild(root, "Title", where);
  s.title->_level = TextOf(*s.titleBar, where);

  s.message = &root.AddComponent<ToggleUI>();
  s.message->_showMessage = &channels.showMessage;
  s.message->_hideMessage = &channels.hideMessage;
  s.message->_obj = &UiChild(root, "MessageBar", where);
  s.message->_message = TextOf(*s.message->_obj, where);
  s.message->_hideSeconds = PositiveSeconds(ui["message_seconds"]);

  s.boosters = &root.AddComponent<UIBooster>();
  // The bar's lock hangs on this channel and not on the buttons' clicks, so it follows a booster
  // being used rather than a button being pressed.
  s.boosters->_eventSO = &channels.boostersUsed;
  s.boosters->_obj = &UiChild(root, "BoosterBar", where);
  s.boosters->_activeColor = ui["active_color"].Color();
  s.boosters->_disableColor = ui["disable_color"].Color();
  s.boosters->_lockSeconds = PositiveSeconds(ui["booster_lock_seconds"]);
  engine::UiButton* sort = ButtonIn(root, "sort", where);
  engine::UiButton* shuffle = ButtonIn(root, "shuffle", where);
  engine::UiButton* vip = ButtonIn(root, "vip", where);
  s.boosters->_buttons = {sort, shuffle, vip};
  // The lock's colours tint a layer over each face, so each booster keeps its own
  // colour and greys out alike.
  for (engine::UiButton* b : s.boosters->_buttons) {
    engine::GameObject& face = b->Owner();
    // The layer is named after its button, so "sort" gets "sortTint", and as a stretched child it
    // covers the whole face.
    engine::GameObject& tint = world.CreateObject(face.Name() + "Tint", &face.GetTransform());
    tint.AddComponent<engine::UiRect>().Stretch();
    auto& image = tint.AddComponent<engine::UiImage>();
    // Fully transparent at first, so the face shows in its own colour until a tint is applied; the
    // copied corner radius keeps the tint within the face's rounded outline.
    image.color = {0, 0, 0, 0};
    image.cornerRadius = face.GetComponent<engine::UiImage>()->cornerRadius;
    // The layer lies over the button's face and would otherwise catch the pointer in its place.
    image.raycastTarget = false;
    b->targetGraphic = &image;
  }
  // A booster whose target is null keeps its button on the bar, but no action is attached to it
  // here.
  if (GameController* queue = t.queue) sort->onClick.Add(queue, &GameController::SortBooster);
  if (LevelController* level = t.level) shuffle->onClick.Add(level, &LevelController::Shuffle);
  if (VipSlotBooster* booster = t.vip) vip->onClick.Add(booster, &VipSlotBooster::OpenVipSlot);

  s.win = &root.AddComponent<UINextLevel>();
  s.win->_showContinuePopupEvent = &channels.levelCleared;
  s.win->_winEventSO = &channels.continueLevel;
  s.win->_obj = &UiChild(root, "WinPopup", where);
  s.win->_continueButton = ButtonIn(root, "continue", where);
  // Like the tip hand, the fireworks are a world object beside the canvas; without a parent the
  // win popup's _particleFireWork stays null.
  if (parent) {
    engine::GameObject& fireworks =
        AddParticle(parent->Owner(), "Fireworks", ui["fireworks"], false);
    s.win->_particleFireWork = &fireworks;
  }

  s.lose = &root.AddComponent<UIOutOfSlot>();
  s.lose->_showPopupLoseEvent = &channels.levelLost;
  s.lose->_loseEvent = &channels.levelLost;
  s.lose->_obj = &UiChild(root, "LosePopup", where);
  s.lose->_restartButton = ButtonIn(root, "retry", where);
  if (LevelController* level = t.level)
    s.lose->_restartButton->onClick.Add(level, &LevelController::RetryLevel);

  // The two slot popups differ in the channel that shows them, their panel and their backdrop; the
  // cancel, cleared and lost channels are shared. Cancelling the extra-dock offer therefore raises
  // reviveCancelled as well, and the end of a level closes both.
  auto slotPopup = [&](ShowPopupEventSO& channel, const char* panel, const char* backdrop) {
    auto& popup = root.AddComponent<UIShowSlotPopup>();
    popup._showPopupEvent = &channel;
    popup._cancelReviveEvent = &channels.reviveCancelled;
    popup._levelClearedEvent = &channels.levelCleared;
    popup._levelLostEvent = &channels.levelLost;
    popup._obj = &UiChild(root, panel, where);
    popup._background = &UiChild(root, backdrop, where);
    // Searched from the popup's own panel and not from the root: both panels have a "watch" and a
    // "cancel", and a search of the whole canvas could give both popups the same button.
    popup._adsButton = ButtonIn(*popup._obj, "watch", where);
    popup._cancelButton = ButtonIn(*popup._obj, "cancel", where);
    return &popup;
  };
  s.extraDock = slotPopup(channels.openExtraDock, "SlotPopup", "SlotBackdrop");
  s.revive = slotPopup(channels.offerRevive, "RevivePopup", "ReviveBackdrop");

  s.plain = &root.AddComponent<UIShowPopup>();
  s.plain->_showPopupEvent = t.plainPopup;
  s.plain->_obj = &UiChild(root, "PlainPopup", where);
  s.plain->_blackScreen = &UiChild(root, "PlainBackdrop", where);
  s.plain->_coinButton = ButtonIn(root, "coin", where);
  s.plain->_adsButton = ButtonIn(root, "plain_ads", where);
  s.plain->_cancelButton = ButtonIn(root, "plain_cancel", where);

  // Comes after the win popup because the loading component is also given the win panel. Without a
  // Loading target, the two loading elements are not looked up.
  if (Loading* loading = t.loading) {
    loading->_loadingScreen = &UiChild(root, "LoadingScreen", where);
    loading->_progressBar = UiChild(root, "LoadingBar", where).GetComponent<engine::UiSlider>();
    loading->_winScreen = s.win->_obj;
  }

  s.clearance = &root.AddComponent<BannerClearance>();
  // The content lists the bars by name. Each needs a rectangle, because the clearance component
  // moves them through it; the order in _lifted is the order of the list.
  for (const std::string& name : ui["above_banner"].Strings()) {
    auto* rect = UiChild(root, name, where).GetComponent<engine::UiRect>();
    if (!rect) where.Fail("element \"" + name + "\" must have a place (a rectangle)");
    s.clearance->_lifted.push_back(rect);
  }

  BuildTips(world, parent, root, ui, assets, s, t.board);

  s.pause = &root.AddComponent<UIPause>();
  s.pause->_pauseButton = ButtonIn(root, "pause", where);
  s.pause->_obj = &UiChild(root, "PausePopup", where);
  s.pause->_musicButton = ButtonIn(root, "music", where);
  s.pause->_soundButton = ButtonIn(root, "sound", where);
  s.pause->_resumeButton = ButtonIn(root, "resume", where);
  s.pause->_quitButton = ButtonIn(root, "quit", where);
  // The captions are found through the buttons, so the music and sound buttons must each contain a
  // text. The four labels read below replace the defaults in UIPause.
  s.pause->_musicText = TextOf(s.pause->_musicButton->Owner(), where);
  s.pause->_soundText = TextOf(s.pause->_soundButton->Owner(), where);
  const ContentNode switches = ui["pause"];
  s.pause->_musicOn = switches["music_on"].String();
  s.pause->_musicOff = switches["music_off"].String();
  s.pause->_soundOn = switches["sound_on"].String();
  s.pause->_soundOff = switches["sound_off"].String();

  s.popups = &root.AddComponent<LevelPopups>();
  s.popups->_win = s.win;
  s.popups->_lose = s.lose;
  // The order counts when both offers are shown: LevelPopups::SlotOffered returns the first shown,
  // so the extra dock comes before the revive.
  s.popups->_slots = {s.extraDock, s.revive};
  s.popups->_pause = s.pause->_obj;
  // Has to stay last: components subscribe in OnEnable to whatever pointers they hold then, and
  // one assigned later would never be subscribed to.
  root.SetActive(true);
  return s;
}

engine::UiSlider* BuildStartupScreen(engine::Scene& scene, const ContentNode& ui,
                                     LevelAssets& assets) {
  engine::GameObject& root = Canvas(scene.CreateObject("StartupCanvas"), ui, assets);
  auto* bar = UiChild(root, "StartupBar", ui).GetComponent<engine::UiSlider>();
  if (!bar) ui.Fail("element \"StartupBar\" must be a slider");
  root.SetActive(true);
  return bar;
}

// The component, the hand and the message canvas all hang under one inactive object below the map,
// so they go with the map and start together when that object is switched on at the end.
FirstTutorial& BuildTutorial(engine::GameObject& map, const ContentNode& ui, LevelAssets& assets) {
  engine::World& world = map.GetWorld();
  engine::GameObject& object = world.CreateObject("FirstTutorial", &map.GetTransform());
  object.SetActive(false);
  auto& tutorial = object.AddComponent<FirstTutorial>();
  tutorial._boatNames = ui["boats"].Strings();
  tutorial._anchorOffset = ui["anchor_offset"].Vec3();
  tutorial._pitch = ui["pitch"].Float();
  tutorial._roll = ui["roll"].Float();
  engine::GameObject& hand = world.CreateObject("Hand", &object.GetTransform());
  tutorial._hand = &hand.GetTransform();
  // Sprites lie flat in their object's XZ plane: this one stands up in the hand's
  // XY plane, so that the hand's forward is the way its image faces.
  engine::GameObject& image = world.CreateObject("HandImage", &hand.GetTransform());
  image.GetTransform().SetLocalEulerAngles(ui["hand_image_euler"].Vec3());
  auto& sprite = image.AddComponent<engine::SpriteRenderer>();
  sprite.size = ui["hand_size"].Vec2();
  // A billboard would turn towards the camera and undo the rotation just given to the image.
  sprite.billboard = false;
  sprite.SetSprite(assets.SpriteNamed(ui["hand_sprite"].String(), ui["hand_sprite"]));
  tutorial._sprite = &sprite;
  engine::GameObject& canvas =
      Canvas(world.CreateObject("TutorialCanvas", &object.GetTransform()), ui, assets);
  // Only marks the canvas active in itself; its parent is still inactive, so nothing in it runs
  // before the tutorial object is switched on, by which time _messageObject is set.
  canvas.SetActive(true);
  tutorial._messageObject = &UiChild(canvas, "TutorialMessage", ui);
  object.SetActive(true);
  return tutorial;
}
