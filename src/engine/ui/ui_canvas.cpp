/*
 * Keeps the canvas registered with its world's UI system while enabled.
 */
#include "engine/ui/ui_canvas.h"

#include "engine/ui/ui_system.h"

namespace engine {

void UiCanvas::OnEnable() {
  Ui(GetWorld()).Add(this);
}
void UiCanvas::OnDisable() {
  Ui(GetWorld()).Remove(this);
}

}  // namespace engine
