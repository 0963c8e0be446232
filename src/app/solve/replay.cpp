/*
 * Runs a solver's answer through the game and the model in lock step, stopping at the first point
 * where they differ. Each tap is checked against the model, made in the game, then applied to the
 * model, and the waiting passengers are compared once the board is still. Waits are counted in
 * game time, so a board that never settles ends as a fault instead of a hang.
 */
#include "app/solve/replay.h"

#include "Boat/BoatBehaviour.h"
#include "Boat/BoatConfiguration.h"
#include "Configuration/GroupManager.h"
#include "GameController.h"
#include "app/sim/session.h"
#include "engine/game_object.h"
#include "engine/transform.h"
#include "engine/world.h"

namespace app {

namespace {

// The boat would sail if tapped now: on the water, taking taps, its way out clear.
bool WouldSail(LevelSession& session, BoatBehaviour& boat) {
  if (!boat.Owner().ActiveInHierarchy() || !boat.CanMoving()) return false;
  if (boat.GetTransform().Position().y < session.Scene().waterLevel) return false;
  // No hit at all counts as blocked too; the cast must meet something that is not a boat.
  auto hit = boat.CastAhead();
  return hit && hit->Tag() != "Boat";
}

}  // namespace

// An unknown name, or a boat without the behaviour, gives false.
bool WouldSail(LevelSession& session, const std::string& boat) {
  BoatConfiguration* config = session.Scene().groups->GetBoatConfigByName(boat);
  auto* behaviour = config ? config->Owner().GetComponent<BoatBehaviour>() : nullptr;
  return behaviour && WouldSail(session, *behaviour);
}

ReplayResult Replay(LevelSession& session, const solver::ModelPlay& play,
                    const std::vector<int>& taps, const ReplayOptions& options) {
  ReplayResult result;
  double time = 0;
  auto frame = [&] {
    session.Frame(options.dt);
    time += options.dt;
  };
  auto runUntil = [&](auto done) {
    // The limit starts afresh on each call: 60 seconds at 1/60 is about 3600 frames. The condition
    // is tested before the first frame, so one that already holds costs no game time.
    for (double waited = 0; waited < options.maxWaitSeconds; waited += options.dt) {
      if (done()) return true;
      frame();
    }
    return done();
  };
  auto lost = [&] { return session.GetTimeline().Count("out-of-space") > 0; };
  // Records the reason and the time played so far; cleared keeps its false.
  auto fail = [&](std::string why) {
    result.fault = std::move(why);
    result.seconds = time;
    return result;
  };

  frame();  // the scene's first frame sets the board up
  if (!runUntil([&] { return session.Idle(); }))
    return fail("the board never settled after set-up");

  solver::State state = play.Start();
  const solver::BoardModel& model = play.Model();
  for (size_t step = 0; step < taps.size(); ++step) {
    const solver::ModelBoat& boat = model.boats[static_cast<size_t>(taps[step])];
    const std::string where = "tap " + std::to_string(step + 1) + " (" + boat.name + ")";
    // Asked before the game is touched, so an answer the model itself rejects is not blamed on the
    // game.
    if (!play.CanTap(state, taps[step])) return fail(where + ": the model does not allow it");
    BoatConfiguration* config = session.Scene().groups->GetBoatConfigByName(boat.name);
    auto* behaviour = config ? config->Owner().GetComponent<BoatBehaviour>() : nullptr;
    if (!behaviour) return fail(where + ": no such boat in the game");
    if (!options.ignoreRailTiming && !runUntil([&] { return WouldSail(session, *behaviour); }))
      return fail(where + ": the model has its way clear, the game never does");
    session.TapBoat(boat.name);
    // Looked at straight after the tap, before another frame can run.
    if (!behaviour->IsMovingToDestination())
      return fail(where + ": the model sends the boat, the game does not");
    state = play.Tap(state, taps[step]);
    // A loss also ends the wait, so it is reported as a loss and not as a board that never
    // settled.
    if (!runUntil([&] { return session.Idle() || lost(); }))
      return fail(where + ": the board never settled");
    if (lost()) return fail(where + ": the game ran out of space, the model did not");
    const size_t waiting = session.Scene().queue->ListNpc.size();
    // The model counts who has boarded, the game who is left: a queue of 30 with 12 boarded must
    // leave 18 waiting.
    const size_t modelWaiting = play.GetQueue().size() - state.boarded;
    if (waiting != modelWaiting)
      return fail(where + ": " + std::to_string(waiting) + " passengers wait in the game, " +
                  std::to_string(modelWaiting) + " in the model");
  }
  // An empty tap list comes here directly and passes only if the board clears by itself.
  if (!runUntil([&] { return session.Cleared() || lost(); }))
    return fail("after the last tap the board was not cleared");
  if (lost()) return fail("the game ran out of space after the last tap");
  result.cleared = true;
  result.seconds = time;
  return result;
}

}  // namespace app
