/*
 * Holds a game run to its end-of-level rules by comparing analytics events, VIP booster callbacks
 * and the controller's status. Events and callbacks fill one record per level index, and broken
 * rules gather as text that AfterFrame and Close hand over and clear. AfterFrame drives the work:
 * when the index moves on, it closes the levels left behind and starts watching the new one. Close
 * does the same for the last level, so it belongs after the final AfterFrame.
 */
#include "app/sim/level_end_check.h"

#include "Boat/Booster/VipSlotBooster.h"
#include "Level/LevelController.h"
#include "app/sim/game_session.h"
#include "engine/game_object.h"
#include "sdk/analytics/event.h"

namespace app {

namespace {
// The slot keeps this object's subscriptions apart: 0 for the session's events, 1 and 2 for the
// booster's two callbacks.
engine::ListenerKey Key(const LevelEndCheck* check, int slot) {
  return engine::ListenerKey::Of(check, slot);
}
bool IsEnd(const std::string& status) {
  return status == "won" || status == "lost";
}
std::string Field(const sdk::AnalyticsEvent& event, const char* name) {
  for (const sdk::EventField& field : event.fields)
    if (field.name == name) return sdk::ValueText(field.value);
  return {};
}
}  // namespace

LevelEndCheck::LevelEndCheck(GameSession& session) : session_(session) {
  session_.OnEvent.Add(Key(this, 0), [this](const sdk::AnalyticsEvent& event) { OnEvent(event); });
}

LevelEndCheck::~LevelEndCheck() {
  session_.OnEvent.Remove(Key(this, 0));
}

// Grows the list on demand: index 3 gives a size of 4, entry 0 being the time before the first
// level. Growing may move the records, so a reference from here must not be kept across a call for
// a higher index.
LevelEndCheck::Level& LevelEndCheck::Now() {
  const auto index = static_cast<size_t>(std::max(0, session_.LevelIndex()));
  if (levels_.size() <= index) levels_.resize(index + 1);
  return levels_[index];
}

bool LevelEndCheck::Ended() const {
  MainScene* scene = session_.Current();
  return scene && IsEnd(scene->controller->Status());
}

void LevelEndCheck::Fault(std::string text) {
  faults_.push_back("level " + std::to_string(session_.LevelIndex()) +
                    " of the run: " + std::move(text));
}

void LevelEndCheck::OnEvent(const sdk::AnalyticsEvent& event) {
  if (session_.LevelIndex() < 1) return;
  Level& level = Now();
  const std::string& name = event.name;
  if (name == "LEVEL_LENGTH") {
    level.reported = Field(event, "LEVEL_STATUS");
    // Equality with 2 words this once; a third report adds nothing here, but CloseLevel still
    // gives the full count.
    if (++level.reports == 2) Fault("a second end-of-level report (" + level.reported + ")");
  } else if (name == "level completed") {
    ++level.completed;
  } else if (name == "level failed") {
    ++level.failed;
  } else if (name == "level retry") {
    ++level.retried;
  } else if (name == "level revive" && Ended()) {
    Fault("a revive after the level ended");
  } else if (name == "BOOSTER" && Field(event, "BOOSTER_NAME") == "ADD_SLOT" && Ended()) {
    Fault("an extra dock opened after the level ended");
  }
  if (level.completed + level.failed == 2) Fault("both won and lost, or ended twice");
}

void LevelEndCheck::Watch(int index) {
  MainScene* scene = session_.Current();
  if (!scene || !scene->vip) return;
  VipSlotBooster& vip = *scene->vip;
  // The index is captured so that a callback arriving after the run has moved on is not counted in
  // the next level's record.
  vip.OnSelecting.Add(Key(this, 1), [this, index] {
    if (session_.LevelIndex() == index) ++Now().vipPresses;
  });
  vip.OnLifted.Add(Key(this, 2), [this, index](BoatBehaviour* boat) {
    if (session_.LevelIndex() != index) return;
    const std::string name = boat ? boat->Owner().Name() : std::string("a boat");
    if (Ended()) Fault(name + " lifted to the VIP dock after the level ended");
    if (Now().vipPresses == 0)
      Fault(name + " lifted to the VIP dock with no VIP press in its level");
  });
}

void LevelEndCheck::CloseLevel(int index) {
  if (index < 1 || static_cast<size_t>(index) >= levels_.size()) return;
  const Level& level = levels_[static_cast<size_t>(index)];
  const std::string at = "level " + std::to_string(index) + " of the run: ";
  // Left by a retry with no end seen: the rules below, which expect one report and one outcome, do
  // not apply.
  if (level.end.empty() && level.retried > 0) {
    if (level.reports > 0) faults_.push_back(at + "an end-of-level report, though retried in play");
    return;
  }
  if (level.reports != 1)
    faults_.push_back(at + std::to_string(level.reports) + " end-of-level reports, not one");
  if (level.completed + level.failed != 1)
    faults_.push_back(at + "ended " + std::to_string(level.completed) + " times won and " +
                      std::to_string(level.failed) + " times lost");
  const bool won = level.completed == 1;
  if ((won && level.reported != "WIN") || (!won && level.reported != "OUT_OF_SPACE"))
    faults_.push_back(at + (won ? "won" : "lost") + ", but its report says " + level.reported);
  if (!level.end.empty() && (level.end == "won") != won)
    faults_.push_back(at + level.end + " on the board, but reported " + (won ? "won" : "lost"));
}

std::vector<std::string> LevelEndCheck::AfterFrame() {
  const int index = session_.LevelIndex();
  // Waits for a scene, since Watch takes the booster from it. Going from 2 to 3 closes level 2
  // first; on the first pass CloseLevel ignores index 0.
  if (index != watched_ && session_.Current()) {
    for (int closed = watched_; closed < index; ++closed) CloseLevel(closed);
    watched_ = index;
    Now();
    Watch(index);
  }
  if (MainScene* scene = session_.Current(); scene && index >= 1) {
    const std::string status = scene->controller->Status();
    Level& level = Now();
    if (!level.end.empty() && status != level.end) Fault(level.end + ", then " + status);
    // After an end the status is followed wherever it goes, so a change from "won" to "lost" is
    // told in one frame and not again in the next.
    if (IsEnd(status) || !level.end.empty()) level.end = status;
  }
  return std::exchange(faults_, {});
}

std::vector<std::string> LevelEndCheck::Close() {
  CloseLevel(watched_);
  return std::exchange(faults_, {});
}

}  // namespace app
