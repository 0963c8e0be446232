#pragma once
// Shows parts of a window's back buffer with GLX_MESA_copy_sub_buffer. Unlike a swap,
// which leaves the back buffer undefined, a copy leaves it as it was: the picture can
// then be kept there and only what changed drawn and shown again. Where the window is
// not an X11 one or the driver lacks the extension, it is not available.
//
// The driver sizes its buffers to the window's only at a swap: after the window changed
// its size, a copy would take the old buffer's pixels to places reckoned at the new size
// (the old picture stays over the top, the new one shifted), or fail with an X error
// that ends the game. The window swaps then (Window::Present).

#include <span>

#include "platform/screen_box.h"

struct SDL_Window;

namespace platform {

class PartPresenter {
 public:
  PartPresenter() = default;
  // Needs `window`'s GL context to be current.
  explicit PartPresenter(SDL_Window* window);
  bool Available() const { return copy_ != nullptr; }
  // Copies `rects` of a picture drawn at `width` x `height`, unless the window is no
  // longer that size (it changed since the frame was drawn): then it copies nothing and
  // answers false.
  bool Present(std::span<const PixelRect> rects, int width, int height) const;

 private:
  using Copy = void (*)(void* display, unsigned long drawable, int x, int y, int width, int height);
  Copy copy_ = nullptr;
  void* display_ = nullptr;
  unsigned long drawable_ = 0;
};

}  // namespace platform
