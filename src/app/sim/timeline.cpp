/*
 * Turns channel raises and notifications from boats, docks and the dock area into counted JSON
 * entries. The Watch methods subscribe lambdas that end in Record, which stamps each kept entry
 * from the world's clock. Those lambdas hold this, so the timeline must stay alive and in place
 * while the watched events can fire.
 */
#include "app/sim/timeline.h"

#include "Boat/BoatBehaviour.h"
#include "Level/LevelAssets.h"
#include "NPC/NpcConfiguration.h"
#include "PickupPoint/BoatPickupPoint.h"
#include "PickupPoint/PickupController.h"
#include "engine/game_object.h"
#include "engine/world.h"

namespace app {

using nlohmann::json;

namespace {
engine::ListenerKey KeyOf(const Timeline* timeline, int slot) {
  return engine::ListenerKey::Of(timeline, slot);
}
}  // namespace

void Timeline::Record(std::string event, nlohmann::json args) {
  // Counted before the keep_ test, so stops that rely on Count, such as the stuck one, work with
  // entries off; also before event is moved from.
  ++counts_[event];
  if (!keep_) return;
  const engine::Clock& clock = world_.GetClock();
  json entry = {{"t", clock.Time()}};
  // The run's clock only where it has left game time behind (play frozen or slowed).
  if (clock.UnscaledTime() != clock.Time()) entry["t_run"] = clock.UnscaledTime();
  entry["frame"] = clock.FrameCount();
  entry["event"] = std::move(event);
  entry["args"] = std::move(args);
  // Asked at the moment of recording, so an entry carries the level index current then.
  if (levelIndex) entry["level"] = levelIndex();
  entries_.push_back(std::move(entry));
}

size_t Timeline::Count(std::string_view event) const {
  auto it = counts_.find(event);
  return it == counts_.end() ? 0 : it->second;
}

void Timeline::WatchChannels(LevelAssets& assets) {
  Channels& c = assets.channels;
  // Slots run on through all the channels: with 10 plain ones (0 to 9), the popups take 10 and 11,
  // showMessage 12 and hideMessage 13.
  int slot = 0;
  c.ForEachPlain([&](RaiseEventSO& channel) {
    const std::string name = channel.name;
    channel.OnEventRaised.Add(KeyOf(this, slot++), [this, name] { Record(name); });
  });
  for (ShowPopupEventSO* channel : {&c.openExtraDock, &c.offerRevive}) {
    const std::string name = channel->name;
    channel->OnEventRaised.Add(KeyOf(this, slot++), [this, name](UnlockSlot*) { Record(name); });
  }
  const std::string show = c.showMessage.name;
  c.showMessage.OnEventRaised.Add(KeyOf(this, slot++),
                                  [this, show](const std::string& text, bool loop) {
                                    // The braces make a JSON array, [text, loop], in line with
                                    // Record's empty default.
                                    Record(show, {text, loop});
                                  });
  const std::string hide = c.hideMessage.name;
  c.hideMessage.OnEventRaised.Add(KeyOf(this, slot++),
                                  [this, hide](bool active) { Record(hide, {active}); });
}

void Timeline::WatchBoat(BoatBehaviour& boat) {
  // Copied once into the lambdas, so entries show the name held when watching began.
  const std::string name = boat.Owner().Name();
  boat.OnFirstMoveAction.Add(KeyOf(this, 0),
                             [this, name](BoatBehaviour*) { Record("OnFirstMoveAction", {name}); });
  boat.OnRemoveBoat.Add(KeyOf(this, 1),
                        [this, name](BoatBehaviour*) { Record("OnRemoveBoat", {name}); });
  boat.OnMovingBoat.Add(KeyOf(this, 2), [this, name](bool moving) {
    Record("OnMovingBoat", {name, moving});
  });
  boat.OnMovingAction.Add(KeyOf(this, 3), [this, name](BoatBehaviour*, bool moving) {
    Record("OnMovingAction", {name, moving});
  });
}

void Timeline::WatchDockArea(PickupController& area) {
  area.OnMoveForward.Add(KeyOf(this, 0), [this](NpcConfiguration* npc) {
    // A null npc is recorded as [null], so the argument keeps its place.
    Record("OnMoveForward", {npc ? json(npc->Owner().Name()) : json(nullptr)});
  });
  // The stuck stop counts "out-of-space", not this event.
  area.OnStuck.Add(KeyOf(this, 1), [this] { Record("OnStuck"); });
}

void Timeline::WatchDock(BoatPickupPoint& dock) {
  const std::string name = dock.Owner().Name();
  dock.OnBoatEnter.Add(KeyOf(this, 0), [this, name](bool settled) {
    Record("OnBoatEnter", {name, settled});
  });
}

}  // namespace app
