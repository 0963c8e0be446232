#include "platform/window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <csignal>
#include <cstdlib>

#include "engine/input/pointer_input.h"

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
  SDL_SetWindowMinimumSize(window_, 180, 240);
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) return std::string("cannot make an OpenGL 3.3 core context: ") + SDL_GetError();
  if (epoxy_gl_version() < 33)
    return "the OpenGL driver offers version " + std::to_string(epoxy_gl_version() / 10) + "." +
           std::to_string(epoxy_gl_version() % 10) + "; the game needs 3.3";
  // Frames are paced by sleeping, so the swap never has to wait for the display.
  SDL_GL_SetSwapInterval(0);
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
  if (closeSignal != 0) {
    closedBy_ = closeSignal;
    open = false;
  }
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        open = false;
        break;
      case SDL_KEYDOWN:
        if (e.key.keysym.sym == SDLK_ESCAPE) {
          if (FullScreen()) {
            SetFullScreen(false);
          } else if (!e.key.repeat && !(backListener_ && backListener_())) {
            open = false;
          }
        } else if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat) {
          SetFullScreen(!FullScreen());
        } else if (keyListener_ && !e.key.repeat) {
          keyListener_(SDL_GetKeyName(e.key.keysym.sym));
        }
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
        // The desktop's focus stands in for the phone's: the player left the app or is back.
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
