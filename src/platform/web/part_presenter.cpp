// A canvas has no way to show part of its back buffer: every frame is presented whole.

#include "platform/part_presenter.h"

namespace platform {

PartPresenter::PartPresenter(SDL_Window*) {}

bool PartPresenter::Present(std::span<const PixelRect>, int, int) const {
  return false;
}

}  // namespace platform
