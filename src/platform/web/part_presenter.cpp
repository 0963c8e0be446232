// The canvas keeps its drawing buffer (web/window.cpp), so what is drawn into it in part
// stays, and the browser shows the canvas as it stands after each frame: nothing needs
// copying. Available, so the renderer draws a changed frame straight into the canvas.

#include "platform/part_presenter.h"

namespace platform {

PartPresenter::PartPresenter(SDL_Window*)
    : copy_([](void*, unsigned long, int, int, int, int) {}) {}

bool PartPresenter::Present(std::span<const PixelRect>, int, int) const {
  return true;
}

}  // namespace platform
