#pragma once
// Writes down a run as it is played, as a sim scenario that plays it again exactly: the
// frame steps the world took, the pointer as the world's input stage saw it, the screen
// the points refer to and the player's comings and goings, each at its frame. Whoever
// runs the frames (a window) tells it of each frame and of focus changes; the pointer it
// watches itself.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/json/json_record.h"
#include "engine/math.h"

namespace engine {
class World;
}

namespace app {

class RunRecorder {
 public:
  // `start` holds the scenario's own keys (level_file, seed, settings, ads); the
  // recorder adds frame_times, actions and until.
  RunRecorder(engine::World& world, engine::Json start);

  // After each frame: the seconds it was given (the clock's clamp applies), and the
  // screen that the next frame's pointer positions refer to.
  void FrameDone(double seconds, const engine::Vec2& view);
  // The player left the app or came back, before the next frame.
  void Focus(bool in);

  int64_t Frames() const { return frames_; }
  engine::Json Scenario() const;
  // Writes the scenario; an error names the file.
  std::optional<std::string> Save(const std::filesystem::path& file) const;

 private:
  void Action(const char* name, engine::Json value);

  engine::World& world_;
  engine::Json start_;
  engine::Json frameTimes_ = engine::Json::array();
  engine::Json actions_ = engine::Json::array();
  int64_t frames_ = 0;
  std::optional<engine::Vec2> view_;
};

}  // namespace app
