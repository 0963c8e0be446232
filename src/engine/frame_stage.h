#pragma once
// Systems that plug into the frame at a fixed point: input, network, tweens, physics,
// render. The frame's order is written in World::Frame, not here.

namespace engine {

class World;

enum class StageSlot { Input, Tweens, Physics, Render, Network, Count };

class FrameStage {
 public:
  virtual ~FrameStage() = default;
  virtual void Step(World& world) = 0;
};

}  // namespace engine
