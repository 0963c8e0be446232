#include "platform/window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <csignal>
#include <cstdlib>

namespace platform {

namespace {
bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

// The signal asked to close, set by the handler and read by Pump.
volatile std::sig_atomic_t closeSignal = 0;
struct sigaction oldInt, oldTerm;

void OnCloseSignal(int signal) {
  closeSignal = signal;
}

// SIGINT and SIGTERM close the window as its close button does, whatever the process was
// started with (a background job's SIGINT is ignored, and SDL then leaves it so). The
// handler is reset as it runs: a second signal ends the process.
void HoldSignals() {
  closeSignal = 0;
  struct sigaction action {};
  action.sa_handler = OnCloseSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND | SA_RESTART;
  sigaction(SIGINT, &action, &oldInt);
  sigaction(SIGTERM, &action, &oldTerm);
}

void ReleaseSignals() {
  sigaction(SIGINT, &oldInt, nullptr);
  sigaction(SIGTERM, &oldTerm, nullptr);
}
}  // namespace

bool Window::DisplayAvailable(std::string* why) {
  // A chosen video driver (offscreen, kmsdrm, ...) is the player's call to make.
  if (Set("DISPLAY") || Set("WAYLAND_DISPLAY") || Set("SDL_VIDEODRIVER")) return true;
  if (why)
    *why =
        "no display: neither DISPLAY nor WAYLAND_DISPLAY is set (run it from a desktop "
        "session, or under Xvfb: xvfb-run -a dockside play)";
  return false;
}

Window::~Window() {
  if (signalsHeld_) ReleaseSignals();
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  if (sdlStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

std::optional<std::string> Window::Open(const WindowConfig& config) {
  std::string why;
  if (!DisplayAvailable(&why)) return why;
  // SDL's own handlers would only turn the signals into a quit event when they were not
  // ignored; ours close the window either way.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    return std::string("no display: SDL could not start its video (") + SDL_GetError() + ")";
  sdlStarted_ = true;
  HoldSignals();
  signalsHeld_ = true;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (config.hidden) flags |= SDL_WINDOW_HIDDEN;
  window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             config.width, config.height, flags);
  if (!window_) return std::string("cannot open a window: ") + SDL_GetError();
  SDL_SetWindowMinimumSize(window_, kLeastWindowWidth, kLeastWindowHeight);
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) return std::string("cannot make an OpenGL 3.3 core context: ") + SDL_GetError();
  if (epoxy_gl_version() < 33)
    return "the OpenGL driver offers version " + std::to_string(epoxy_gl_version() / 10) + "." +
           std::to_string(epoxy_gl_version() % 10) + "; the game needs 3.3";
  // Frames are paced by sleeping, so the swap never has to wait for the display.
  SDL_GL_SetSwapInterval(0);
  parts_ = PartPresenter(window_);
  DrawableSize(bufferWidth_, bufferHeight_);
  return std::nullopt;
}

bool Window::TakeCloseSignal() {
  if (closeSignal == 0) return false;
  closedBy_ = closeSignal;
  return true;
}

bool Window::KeyDown(int key, bool repeat) {
  if (key == SDLK_ESCAPE) {
    if (FullScreen()) {
      SetFullScreen(false);
    } else if (!repeat && !(backListener_ && backListener_())) {
      return false;
    }
  } else if (key == SDLK_F11 && !repeat) {
    SetFullScreen(!FullScreen());
  } else if (keyListener_ && !repeat) {
    keyListener_(SDL_GetKeyName(key));
  }
  return true;
}

void Window::Present(std::span<const PixelRect> rects) {
  int width = 1, height = 1;
  DrawableSize(width, height);
  if (parts_.Available() && width == bufferWidth_ && height == bufferHeight_ &&
      parts_.Present(rects, width, height))
    return;
  Swap();
  bufferWidth_ = width;
  bufferHeight_ = height;
  // The back buffer's picture is undefined after a swap, and this frame may have been
  // drawn into buffers of the old size: the next one is drawn whole into the new.
  if (parts_.Available()) exposed_ = true;
}

}  // namespace platform
