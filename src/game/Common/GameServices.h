#pragma once
// Where the level's components reach the run's services. The services themselves are
// the one-instance controllers the run registers before the level controller of the
// first level scene wakes: the ad mediation (`KX::Ad::ApplovinMaxController`), the
// product-analytics controller with its remote flags (`AmplitudeRemote`) and gameplay
// events (`AmplitudeTracking`), and the progress store (`Storage::Db`). This only finds
// them; it keeps no state of its own.
//
// A level played without one of them is a fault of whoever built the run: the call then
// does nothing (an ad request hears nothing, an event is not sent), logged once per
// service and run.

#include <cstdint>
#include <string>

namespace engine {
class World;
}
namespace KX::Ad {
class ApplovinMaxController;
}
class AmplitudeRemote;
class AmplitudeTracking;

namespace services {

KX::Ad::ApplovinMaxController* Ads();
AmplitudeRemote* Remote();
AmplitudeTracking* Tracking();

// The player record of the progress store: `level` is the next level to play (at least
// 1). Each change is written back to the store at once. Without a `Db` alive (a
// component tested on its own) the record is read from and written to the world's store
// all the same.
int32_t StoredLevel(engine::World& world);
void SetStoredLevel(engine::World& world, int32_t level);
int32_t RoundsPlayed(engine::World& world);
void SetRoundsPlayed(engine::World& world, int32_t rounds);
// One more stored level, or one more round played; both stay at 2147483647 once there.
void RaiseStoredLevel(engine::World& world);
void CountRoundPlayed(engine::World& world);

// How the writes of the player record fared in this run (see LocalDb::USER_INFO). A run
// whose data folder's store could not be opened keeps nothing: it is never saved.
struct ProgressSaving {
  int refusedWrites = 0;
  std::string lastRefusal;  // the store's fault of the last refused write, or why none holds
  bool saved = true;        // the store holds the record in play
  bool Failed() const { return refusedWrites > 0 || !saved; }
};
ProgressSaving Saving(engine::World& world);
// A run whose store refused writes of the progress, in one line: "the store refused 2
// writes of the progress (the last: ...); the progress in play is not saved".
std::string SavingFault(const ProgressSaving& saving);

}  // namespace services
