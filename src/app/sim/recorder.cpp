#include "app/sim/recorder.h"

#include <algorithm>
#include <fstream>

#include "engine/input/pointer_input.h"
#include "engine/world.h"

namespace app {

namespace {
engine::Json Point(const engine::Vec2& p) {
  return engine::Json::array({p.x, p.y});
}
}  // namespace

RunRecorder::RunRecorder(engine::World& world, engine::Json start)
    : world_(world), start_(std::move(start)) {
  // The pointer as every component of the frame saw it; played back, the same events
  // are queued for the same input stage. A press and release in one frame is a tap.
  engine::Pointer(world_).OnFrameInput([this](engine::World& w) {
    const engine::PointerInput& pointer = engine::Pointer(w);
    if (pointer.PressedThisFrame() && pointer.ReleasedThisFrame())
      Action("tap", Point(pointer.Position()));
    else if (pointer.PressedThisFrame())
      Action("pointer_down", Point(pointer.PressPosition()));
    else if (pointer.ReleasedThisFrame())
      Action("pointer_up", Point(pointer.Position()));
  });
}

void RunRecorder::Action(const char* name, engine::Json value) {
  engine::Json action = engine::Json::object();
  action["frame"] = frames_;
  action[name] = std::move(value);
  actions_.push_back(std::move(action));
}

void RunRecorder::FrameDone(double seconds, const engine::Vec2& view) {
  // The step as the clock took it, clamped as the game clamps it: played again (the
  // clamp raised), it is taken as is, to the last bit.
  const double clamp = world_.GetClock().MaximumDeltaTime();
  frameTimes_.push_back(std::clamp(seconds, 0.0, clamp));
  ++frames_;
  if (!view_ || *view_ != view) {
    view_ = view;
    Action("view", Point(view));
  }
}

void RunRecorder::Focus(bool in) {
  Action("focus", in ? "back" : "lost");
}

engine::Json RunRecorder::Scenario() const {
  engine::Json out = start_;
  out["frame_times"] = frameTimes_;
  // Each action is due once the frames before the one that saw it have run. What came
  // before the first frame (which sets the scene up) or after the last cannot be played.
  engine::Json actions = engine::Json::array();
  for (const engine::Json& a : actions_)
    if (a["frame"].get<int64_t>() >= 1 && a["frame"].get<int64_t>() < frames_) actions.push_back(a);
  out["actions"] = std::move(actions);
  out["until"] = {{"frames", frames_}};
  return out;
}

std::optional<std::string> RunRecorder::Save(const std::filesystem::path& file) const {
  std::ofstream out(file, std::ios::binary);
  if (!(out << Scenario().dump(1, ' ', false, engine::Json::error_handler_t::replace) << "\n"))
    return file.string() + ": cannot be written";
  return std::nullopt;
}

}  // namespace app
