/*
 * Passes colour and animation changes on to the mesh renderer and animator, skipping whichever is
 * not set, and keeps the last rotation worked out without roll.
 */
#include "NPC/NpcConfiguration.h"

#include "Configuration/SO/TargetColorSO.h"
#include "engine/render/animator.h"
#include "engine/render/renderers.h"

void NpcConfiguration::ChangeColor(TargetColorSO* color) {
  ColorSO = color;
  if (_meshRenderer && color) _meshRenderer->SetMaterial(color->Material);
}

void NpcConfiguration::SetMovingAnimation(bool isWalking) {
  if (_animator) _animator->SetBool("IsWalking", isWalking);
}

void NpcConfiguration::SetSitDownAnimation() {
  if (_animator) _animator->SetBool("IsSitDown", true);
}

const engine::Quat& NpcConfiguration::WithoutRoll(const engine::Quat& rotation) {
  // The starting rollFrom_ is all zeros, which equals no real rotation, so the first one is worked
  // out.
  if (rotation != rollFrom_) {
    const engine::Vec3 euler = engine::QuatToEuler(rotation);
    rollFrom_ = rotation;
    rollTo_ = engine::EulerToQuat({euler.x, euler.y, 0.f});
  }
  return rollTo_;
}
