// The page's window: the canvas, with a WebGL2 context (OpenGL ES 3.0). The page
// lays the canvas out; SDL turns its touches (as the mouse) and clicks into presses.
//
// The context keeps its drawing buffer between frames (preserveDrawingBuffer), which
// SDL's own context cannot ask for: a changed frame is drawn into the canvas in part,
// and a frame with nothing new touches it not at all, so the browser has nothing to
// show again. Without it every drawn frame was drawn into a picture of the renderer's
// own and copied whole into the canvas, and in software WebGL (SwiftShader) that copy
// was most of the page's cost at rest.

#include "platform/window.h"

#include <SDL.h>
#include <emscripten/html5.h>

namespace platform {

bool Window::DisplayAvailable(std::string*) {
  return true;  // the page's canvas
}

Window::~Window() {
  if (context_)
    emscripten_webgl_destroy_context(
        static_cast<EMSCRIPTEN_WEBGL_CONTEXT_HANDLE>(reinterpret_cast<intptr_t>(context_)));
  if (window_) SDL_DestroyWindow(window_);
  if (sdlStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

std::optional<std::string> Window::Open(const WindowConfig& config) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    return std::string("the page cannot start SDL's video (") + SDL_GetError() + ")";
  sdlStarted_ = true;
  // The page sizes the canvas (portrait, filling a phone's screen) and SDL follows it,
  // at the device's pixel ratio.
  const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  window_ = SDL_CreateWindow(config.title.c_str(), 0, 0, config.width, config.height, flags);
  if (!window_) return std::string("cannot use the page's canvas: ") + SDL_GetError();
  // As SDL would make it (no alpha, a depth buffer, no stencil, no multisampling), and
  // keeping its picture.
  EmscriptenWebGLContextAttributes attributes;
  emscripten_webgl_init_context_attributes(&attributes);
  attributes.majorVersion = 2;
  attributes.minorVersion = 0;
  attributes.alpha = false;
  attributes.depth = true;
  attributes.stencil = false;
  attributes.antialias = false;
  attributes.preserveDrawingBuffer = true;
  const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context =
      emscripten_webgl_create_context("#canvas", &attributes);
  if (context <= 0) return std::string("this browser offers no WebGL2");
  context_ = reinterpret_cast<void*>(static_cast<intptr_t>(context));
  if (emscripten_webgl_make_context_current(context) != EMSCRIPTEN_RESULT_SUCCESS)
    return std::string("cannot draw into the page's canvas");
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

// What was drawn is in the canvas already: the browser shows it once the frame returns.
void Window::Present(std::span<const PixelRect>) {}

}  // namespace platform
