#include "engine/ui/ui_button.h"

#include "engine/game_object.h"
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

}  // namespace engine
