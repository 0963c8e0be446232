// The page's window: the canvas, with a WebGL2 context (OpenGL ES 3.0). The page
// lays the canvas out; SDL turns its touches (as the mouse) and clicks into presses.

#include "platform/window.h"

#include <SDL.h>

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

// A page is closed by the browser, never by a signal.
bool Window::TakeCloseSignal() {
  return false;
}

// The page keeps no desktop keys: a tab is closed by the browser.
bool Window::KeyDown(int key, bool repeat) {
  if (keyListener_ && !repeat) keyListener_(SDL_GetKeyName(key));
  return true;
}

// The browser shows the canvas whole after each frame: no part is ever copied.
void Window::Present(std::span<const PixelRect>) {
  Swap();
}

}  // namespace platform
