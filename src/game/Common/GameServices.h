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

}  // namespace services
