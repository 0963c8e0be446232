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
