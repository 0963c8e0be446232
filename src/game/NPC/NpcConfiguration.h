#pragma once
// One passenger: its colour, its look and its two animation flags.

#include "engine/component.h"
#include "engine/math.h"

namespace engine {
class Animator;
class MeshRenderer;
}  // namespace engine
class TargetColorSO;

class NpcConfiguration : public engine::Component {
 public:
  TargetColorSO* ColorSO = nullptr;
  engine::MeshRenderer* _meshRenderer = nullptr;
  engine::Animator* _animator = nullptr;

  void ChangeColor(TargetColorSO* color);
  void SetMovingAnimation(bool isWalking);
  void SetSitDownAnimation();

  // A passenger is made waiting in the queue and leaves it once, when the dock
  // area sends it to a boat; only a waiting passenger may be sent.
  bool InQueue() const { return inQueue_; }
  void LeaveQueue() { inQueue_ = false; }

  // The heading of `rotation` with its roll taken away (the pitch and turn kept), as
  // a world rotation; the last answer is kept, since a walker mostly keeps its turn.
  const engine::Quat& WithoutRoll(const engine::Quat& rotation);

 private:
  engine::Quat rollFrom_{0.f, 0.f, 0.f, 0.f};  // no rotation: nothing worked out yet
  engine::Quat rollTo_{1.f, 0.f, 0.f, 0.f};
  bool inQueue_ = true;
};
