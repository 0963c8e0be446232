/*
 * Restarts a scale tween each time the panel is enabled; the OutBack ease overshoots full size
 * slightly before settling.
 */
#include "UI/PanelPopIn.h"

#include "engine/transform.h"
#include "engine/tween/tween_system.h"
#include "engine/world.h"

void PanelPopIn::OnEnable() {
  engine::Transform& node = GetTransform();
  engine::TweenSystem& tweens = engine::Tweens(GetWorld());
  // A tween left from an earlier showing would write the same scale.
  tweens.KillAll(Owner());
  node.SetLocalScale(engine::Vec3(_fromScale, _fromScale, 1));
  tweens.ScaleTo(node, engine::Vec3(1), _seconds)
      .SetEase(engine::Ease::OutBack)
      .SetTimeMode(engine::TimeMode::Real);
}
