#include "app/sim/sim_run.h"

#include <algorithm>

#include "app/sim/scenario_keys.h"
#include "app/sim/session.h"
#include "app/window_taps.h"
#include "engine/world.h"

namespace app {

SimRun::SimRun(const Scenario& scenario, LevelSession& session, std::string source)
    : scenario_(scenario), session_(session), source_(std::move(source)) {
  AddTapToMove(session_.World());
  double longest = scenario_.dt;
  for (double t : scenario_.frameTimes) longest = std::max(longest, t);
  engine::Clock& clock = session_.World().GetClock();
  clock.SetMaximumDeltaTime(std::max(clock.MaximumDeltaTime(), float(longest)));
}

double SimRun::StepOf(int64_t frame) const {
  if (scenario_.frameTimes.empty()) return scenario_.dt;
  return scenario_.frameTimes[static_cast<size_t>(frame)];
}

bool SimRun::Met() const {
  switch (scenario_.until) {
    case Scenario::Until::Seconds:
      return session_.RunTime() >= scenario_.untilSeconds;
    case Scenario::Until::Idle:
      return session_.Idle();
    case Scenario::Until::Stuck:
      return session_.GetTimeline().Count("out-of-space") > 0;
    case Scenario::Until::Cleared:
      return session_.Cleared();
    case Scenario::Until::Frames:
      return frames_ >= scenario_.untilFrames;
    case Scenario::Until::LevelEnd:
    case Scenario::Until::Levels:
    case Scenario::Until::StoredLevel:
      break;  // a level run has no popups or reloads; a game run tests these
  }
  return false;
}

bool SimRun::Step(const std::function<void(double dt)>& beforeFrame) {
  if (stopped_) return false;
  auto frame = [&] {
    const double dt = StepOf(frames_);
    if (beforeFrame) beforeFrame(dt);
    session_.Frame(dt);
    ++frames_;
    return true;
  };
  // The scene's first frame sets it up (docks clear their flags); a player's first tap
  // can come no sooner.
  if (frames_ == 0 && !(scenario_.until == Scenario::Until::Frames && scenario_.untilFrames == 0))
    return frame();
  const bool byFrames = scenario_.until == Scenario::Until::Frames;
  // Actions and stops count the run's clock, so they still come while game time stands
  // still behind the network popup. A recording's length is its frames, not a time.
  if (!byFrames && session_.RunTime() >= scenario_.maxSeconds) {
    stopped_ = true;
    return false;
  }
  while (next_ < scenario_.actions.size()) {
    const ScenarioAction& action = scenario_.actions[next_];
    if (action.frame ? *action.frame > frames_ : action.at > session_.RunTime()) break;
    ++next_;
    std::optional<std::string> wrong;
    if (!action.kind->runLevel)
      wrong = "\"" + std::string(action.kind->name) +
              "\" plays only in a game run (without the ad services)";
    else
      wrong = action.kind->runLevel(session_, action.value);
    if (wrong) {
      fault_ = source_ + ": " + action.where + ": " + *wrong;
      stoppedBy_ = "error";
      stopped_ = true;
      return false;
    }
  }
  const bool actionsDone = next_ == scenario_.actions.size();
  const bool stopTime = scenario_.until == Scenario::Until::Seconds || byFrames || actionsDone;
  if (stopTime && Met()) {
    stoppedBy_ = "until";
    stopped_ = true;
    return false;
  }
  return frame();
}

}  // namespace app
