/*
 * Picks the image a button tints, raises its click listeners, and shrinks its object while held.
 */
#include "engine/ui/ui_button.h"

#include "engine/game_object.h"
#include "engine/transform.h"
#include "engine/ui/ui_graphics.h"

namespace engine {

UiImage* UiButton::Image() const {
  return targetGraphic ? targetGraphic : Owner().GetComponent<UiImage>();
}

void UiButton::SetImageColor(const Color& color) {
  if (UiImage* image = Image()) image->color = color;
}

void UiButton::Press() {
  if (interactable && IsActiveAndEnabled()) onClick.Raise();
}

void UiButton::SetHeld(bool held) {
  // Scaling is relative, so a repeated call would compound it: a scale of 1 becomes 0.94 on press,
  // and release divides by that same 0.94.
  if (held == held_) return;
  held_ = held;
  Transform& node = GetTransform();
  const Vec3 scale = node.LocalScale();
  const float k = held ? pressedScale : 1.f / pressedScale;
  if (pressedScale > 0) node.SetLocalScale(Vec3(scale.x * k, scale.y * k, scale.z));
}

}  // namespace engine
