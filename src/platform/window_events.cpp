// What the window does alike on every target: the events of SDL (the pointer, focus,
// what must be drawn again), its drawable, its swap, full screen and the GL version.
// The keys it keeps and the signals that close it are the target's own (window.cpp,
// web/window.cpp).

#include <SDL.h>

#include "engine/input/pointer_input.h"
#include "gl_api.h"
#include "platform/window.h"

namespace platform {

bool Window::Pump(engine::PointerInput& pointer, const ViewRect& view) {
  int windowW = 1, windowH = 1, drawW = 1, drawH = 1;
  SDL_GetWindowSize(window_, &windowW, &windowH);
  SDL_GL_GetDrawableSize(window_, &drawW, &drawH);
  auto toView = [&](int x, int y) {
    // Window points to drawable pixels (they differ on high-density screens), then
    // to the game view inside the window.
    const float px =
        static_cast<float>(x) * static_cast<float>(drawW) / static_cast<float>(windowW);
    const float py =
        static_cast<float>(y) * static_cast<float>(drawH) / static_cast<float>(windowH);
    return engine::Vec2(px - static_cast<float>(view.x), py - static_cast<float>(view.y));
  };
  bool open = !TakeCloseSignal();
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        open = false;
        break;
      case SDL_KEYDOWN:
        if (!KeyDown(e.key.keysym.sym, e.key.repeat != 0)) open = false;
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT) pointer.QueuePress(toView(e.button.x, e.button.y));
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT)
          pointer.QueueRelease(toView(e.button.x, e.button.y));
        break;
      case SDL_MOUSEMOTION:
        pointer.QueueMove(toView(e.motion.x, e.motion.y));
        break;
      case SDL_WINDOWEVENT:
        // The desktop's focus, or the page's, stands in for the phone's: the player left
        // the app or is back.
        if (focusListener_ && e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) focusListener_(true);
        if (focusListener_ && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) focusListener_(false);
        // What the window showed may be gone: the next frame is drawn whatever it holds.
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
            e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
            e.window.event == SDL_WINDOWEVENT_SHOWN || e.window.event == SDL_WINDOWEVENT_RESTORED)
          exposed_ = true;
        break;
      default:
        break;
    }
  }
  return open;
}

void Window::DrawableSize(int& width, int& height) const {
  SDL_GL_GetDrawableSize(window_, &width, &height);
}

bool Window::Visible() const {
  const Uint32 flags = SDL_GetWindowFlags(window_);
  return (flags & SDL_WINDOW_SHOWN) && !(flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN));
}

void Window::SetHidden(bool hidden) {
  if (hidden) {
    SDL_HideWindow(window_);
  } else {
    SDL_ShowWindow(window_);
  }
}

void Window::Swap() {
  SDL_GL_SwapWindow(window_);
}

bool Window::FullScreen() const {
  return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void Window::SetFullScreen(bool on) {
  SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

std::string Window::GlVersion() const {
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return std::string(version ? version : "?") + " on " + (renderer ? renderer : "?");
}

}  // namespace platform
