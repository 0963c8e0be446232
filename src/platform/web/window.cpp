// The page's window: the canvas, with a WebGL2 context (OpenGL ES 3.0). The page
// lays the canvas out; SDL turns its touches (as the mouse) and clicks into presses.

#include "platform/window.h"

#include <SDL.h>
#include <GLES3/gl3.h>

#include "engine/input/pointer_input.h"

namespace platform {

bool Window::DisplayAvailable(std::string*) {
  return true;  // the page's canvas
}

Window::~Window() {
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  if (sdlStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

std::optional<std::string> Window::Open(const WindowConfig& config) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    return std::string("the page cannot start SDL's video (") + SDL_GetError() + ")";
  sdlStarted_ = true;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  // The page sizes the canvas (portrait, filling a phone's screen) and SDL follows it,
  // at the device's pixel ratio.
  const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  window_ = SDL_CreateWindow(config.title.c_str(), 0, 0, config.width, config.height, flags);
  if (!window_) return std::string("cannot use the page's canvas: ") + SDL_GetError();
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) return std::string("this browser offers no WebGL2: ") + SDL_GetError();
  parts_ = PartPresenter(window_);
  return std::nullopt;
}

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
  bool open = true;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        open = false;
        break;
      case SDL_KEYDOWN:
        // The page keeps no desktop keys: a tab is closed by the browser.
        if (keyListener_ && !e.key.repeat) keyListener_(SDL_GetKeyName(e.key.keysym.sym));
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
        // The page's focus and visibility stand in for the phone's app focus.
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

void Window::Present(std::span<const PixelRect> rects) {
  if (parts_.Available())
    parts_.Present(rects);
  else
    Swap();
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
