/*
 * Looks up the run's controllers afresh on each call and reads or rewrites the stored player
 * record. The three finders pass the pointer they got through one helper that logs an absence, so
 * callers must still test for null. The level and round functions share one accessor that picks
 * the live store or builds a temporary one, and each setter rewrites the whole record to change
 * one field. The saving report takes its refusal count from the live store alone.
 */
#include "Common/GameServices.h"

#include <limits>
#include <optional>

#include "Monetization/ApplovinMaxController.h"
#include "RemoteFlags/AmplitudeController.h"
#include "Storage/Db.h"
#include "Storage/LocalDb.h"
#include "engine/log.h"
#include "engine/store/world_store.h"

namespace services {

namespace {

// Said once per service for as long as it stays missing, so a run without it does
// not fill its log.
template <class T>
T* Found(T* service, bool& missing, const char* what) {
  // Logs only on the change from found to missing. `missing` is a static of the calling finder, so
  // a service that returns and vanishes again is logged a second time.
  if (!service && !missing) engine::Log::Error(std::string("no ") + what + " in this run");
  missing = !service;
  return service;
}

// The run's progress store, or one over the world's store for this call.
template <class F>
auto WithProgress(engine::World& world, F&& use) {
  if (Storage::Db::storage) return use(*Storage::Db::storage);
  // `own` dies when this call returns. The `auto` return type drops references, so callers get a
  // copy and nothing points into the dead store.
  Storage::LocalDb own(engine::Store(world));
  return use(own);
}

}  // namespace

KX::Ad::ApplovinMaxController* Ads() {
  static bool missing = false;
  return Found(KX::Ad::ApplovinMaxController::Instance(), missing, "ad mediation controller");
}

AmplitudeRemote* Remote() {
  static bool missing = false;
  AmplitudeController* controller = AmplitudeController::Instance();
  // A missing controller and a controller without flags both end as null with the same message.
  return Found(controller ? controller->Remote() : nullptr, missing, "remote flags");
}

AmplitudeTracking* Tracking() {
  static bool missing = false;
  AmplitudeController* controller = AmplitudeController::Instance();
  return Found(controller ? controller->Tracking() : nullptr, missing,
               "product-analytics tracking");
}

int32_t StoredLevel(engine::World& world) {
  return WithProgress(world, [](Storage::LocalDb& db) { return db.USER_INFO().level; });
}

void SetStoredLevel(engine::World& world, int32_t level) {
  WithProgress(world, [level](Storage::LocalDb& db) {
    // Starts from the current record so that its other fields survive the write.
    Storage::Model::UserInfo info = db.USER_INFO();
    // Keeps the level at 1 or more: 0 and -3 are both stored as 1.
    info.level = level < 1 ? 1 : level;
    db.USER_INFO(info);
  });
}

int32_t RoundsPlayed(engine::World& world) {
  return WithProgress(world, [](Storage::LocalDb& db) { return db.USER_INFO().roundsPlayed; });
}

void SetRoundsPlayed(engine::World& world, int32_t rounds) {
  WithProgress(world, [rounds](Storage::LocalDb& db) {
    Storage::Model::UserInfo info = db.USER_INFO();
    info.roundsPlayed = rounds;
    db.USER_INFO(info);
  });
}

namespace {
int32_t OneMore(int32_t value) {
  // Compares before adding, because overflowing a signed integer is undefined behaviour.
  return value < std::numeric_limits<int32_t>::max() ? value + 1 : value;
}
}  // namespace

void RaiseStoredLevel(engine::World& world) {
  SetStoredLevel(world, OneMore(StoredLevel(world)));
}

void CountRoundPlayed(engine::World& world) {
  SetRoundsPlayed(world, OneMore(RoundsPlayed(world)));
}

ProgressSaving Saving(engine::World& world) {
  // Tested first, so a store that keeps nothing reports `saved` as false, and Failed() is true
  // even with no refused write.
  if (const std::string& notKept = engine::StoreNotKept(world); !notKept.empty())
    return {Storage::Db::storage ? Storage::Db::storage->RefusedWrites() : 0, notKept, false};
  // The defaults mean no refusals and `saved` true, so Failed() is false here.
  if (!Storage::Db::storage) return {};
  const Storage::LocalDb& db = *Storage::Db::storage;
  return {db.RefusedWrites(), db.LastRefusal(), db.Saved()};
}

std::string SavingFault(const ProgressSaving& saving) {
  // Meant for a result whose Failed() is true: with no refusals, `lastRefusal` then holds why
  // nothing is kept.
  if (saving.refusedWrites == 0) return saving.lastRefusal + ": the progress in play is not saved";
  return "the store refused " + std::to_string(saving.refusedWrites) + " write" +
         (saving.refusedWrites == 1 ? "" : "s") +
         " of the progress (the last: " + saving.lastRefusal + ")" +
         (saving.saved ? "; a later write saved it" : "; the progress in play is not saved");
}

}  // namespace services
