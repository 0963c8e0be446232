#pragma once
// One passenger: its colour, its look and its two animation flags.

#include "engine/component.h"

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

 private:
  bool inQueue_ = true;
};
