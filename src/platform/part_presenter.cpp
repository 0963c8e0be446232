/*
 * Checks on construction whether the window is an X11 one whose driver can copy parts of the back
 * buffer, and keeps what the copy needs. Each early return leaves `copy_` null, so Available must
 * be true before Present is given a rectangle that is not empty.
 */
#include "platform/part_presenter.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <epoxy/glx.h>

namespace platform {

PartPresenter::PartPresenter(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  // SDL reads the version from the struct, so it must be filled in before the query.
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  Display* display = info.info.x11.display;
  if (!epoxy_has_glx_extension(display, DefaultScreen(display), "GLX_MESA_copy_sub_buffer")) return;
  display_ = display;
  drawable_ = info.info.x11.window;  // a window is its own GLX drawable
  copy_ = [](void* d, unsigned long drawable, int x, int y, int width, int height) {
    glXCopySubBufferMESA(static_cast<Display*>(d), drawable, x, y, width, height);
  };
#else
  (void)window;
#endif
}

void PartPresenter::Present(std::span<const PixelRect> rects) const {
  for (const PixelRect& r : rects)
    if (r.width > 0 && r.height > 0) copy_(display_, drawable_, r.x, r.y, r.width, r.height);
}

}  // namespace platform
