#pragma once
// One scenario played on a level session, frame by frame: the actions as they fall due,
// then the frame, until the scenario's stop. The sim command runs it as fast as it can;
// a window replays a recording through it at the window's pace.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "app/sim/scenario.h"

namespace app {

class LevelSession;

class SimRun {
 public:
  // Adds the screen's tap input to the session's world (a recording's taps are screen
  // points), and raises the clock's clamp so no frame step is cut short.
  SimRun(const Scenario& scenario, LevelSession& session, std::string source);

  // Runs the actions now due and then one frame (the first frame sets the scene up and
  // runs no action); false, without a frame, once the run has stopped.
  bool Step(const std::function<void(double dt)>& beforeFrame = {});

  int64_t Frames() const { return frames_; }
  const std::string& StoppedBy() const { return stoppedBy_; }
  // The scenario's fault that stopped the run ("FILE: actions[N]: ...").
  const std::optional<std::string>& Fault() const { return fault_; }

 private:
  bool Met() const;
  double StepOf(int64_t frame) const;

  const Scenario& scenario_;
  LevelSession& session_;
  std::string source_;
  size_t next_ = 0;
  int64_t frames_ = 0;
  bool stopped_ = false;
  std::string stoppedBy_ = "max_seconds";
  std::optional<std::string> fault_;
};

}  // namespace app
