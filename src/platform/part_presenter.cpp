/*
 * Shows changed rectangles of the back buffer on an X11 window. The constructor sets copy_ last,
 * after its checks pass, so a null copy_ means display_ and drawable_ are unset too and Present
 * must not be called.
 */
#include "platform/part_presenter.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <epoxy/glx.h>

namespace platform {

PartPresenter::PartPresenter(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  // SDL reads this version to learn the struct's layout, so it must be filled in before the query.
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

bool PartPresenter::Present(std::span<const PixelRect> rects, int width, int height) const {
#if defined(SDL_VIDEO_DRIVER_X11)
  // SDL learns of a new size with the next events; the server knows it now.
  ::Window root = 0;
  int x = 0, y = 0;
  unsigned w = 0, h = 0, border = 0, depth = 0;
  // A failed query counts as a changed size: nothing is copied.
  if (!XGetGeometry(static_cast<Display*>(display_), drawable_, &root, &x, &y, &w, &h, &border,
                    &depth) ||
      static_cast<int>(w) != width || static_cast<int>(h) != height)
    return false;
#else
  (void)width;
  (void)height;
#endif
  // Here y counts from the bottom edge, as GL does.
  for (const PixelRect& r : rects)
    if (r.width > 0 && r.height > 0) copy_(display_, drawable_, r.x, r.y, r.width, r.height);
  return true;
}

}  // namespace platform
