#pragma once
// Systems that plug into the frame at a fixed point: input, tweens, physics, render.

namespace engine {

class World;

enum class StageSlot { Input, Tweens, Physics, Render };

class FrameStage {
 public:
  virtual ~FrameStage() = default;
  virtual void Step(World& world) = 0;
};

}  // namespace engine
