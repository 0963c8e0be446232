#pragma once
// The game's window: SDL2 with an OpenGL 3.3 core context, portrait by default and
// resizable. It turns mouse presses (and touches, which SDL reports as the mouse) into
// pointer events in game-view pixels, and keeps the desktop keys: Esc leaves full
// screen, else is the game's back key (or closes), F11 toggles full screen.

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "platform/part_presenter.h"
#include "platform/view_fit.h"

struct SDL_Window;

namespace engine {
class PointerInput;
}

namespace platform {

// The least size the window can be made (a smaller one is grown to it).
inline constexpr int kLeastWindowWidth = 180, kLeastWindowHeight = 240;

struct WindowConfig {
  int width = 540;
  int height = 960;
  std::string title = "Dockside";
  bool hidden = false;  // screenshots draw off screen and need no window on the desktop
};

class Window {
 public:
  Window() = default;
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Whether a display server is there to open a window on; `why` says what is missing.
  static bool DisplayAvailable(std::string* why);

  // Returns an error text, or nothing once the window and its context are up.
  std::optional<std::string> Open(const WindowConfig& config);

  // Handles the events waiting; pointer events go to `pointer` relative to `view`.
  // Returns false once the player has asked to close, or once the process has been sent
  // SIGINT or SIGTERM (taken as a close, so what the window keeps is kept; a second one
  // ends the process at once).
  bool Pump(engine::PointerInput& pointer, const ViewRect& view);
  void DrawableSize(int& width, int& height) const;
  // Shown and not minimised: worth drawing.
  bool Visible() const;
  // Hides or shows the window, as minimising it would (benchmarks of a hidden game).
  void SetHidden(bool hidden);
  void Swap();
  // Whether Present keeps the back buffer's picture (it shows parts of it by copying).
  bool KeepsPicture() const { return parts_.Available(); }
  // Shows the parts `rects` of what was drawn: copied out of the back buffer, which
  // keeps its picture, where the window can; else by a swap of the whole. A window
  // that changed its size since the last swap is swapped whole too (the driver then
  // sizes its buffers anew), and counts as exposed: the next frame is drawn whole.
  void Present(std::span<const PixelRect> rects);
  // Whether the window was shown, uncovered or resized since the last call: what it
  // showed must then be drawn again.
  bool TakeExposed() { return std::exchange(exposed_, false); }
  bool FullScreen() const;
  void SetFullScreen(bool on);
  // The OpenGL version string of the context, for the log.
  std::string GlVersion() const;
  // The signal that closed the window (SIGINT, SIGTERM), or 0.
  int ClosedBySignal() const { return closedBy_; }
  // Called from Pump when the window gains (true) or loses (false) the desktop's focus.
  void SetFocusListener(std::function<void(bool)> listener) {
    focusListener_ = std::move(listener);
  }
  // Called from Pump with SDL's name of each key pressed ("4", "Z", "Delete"), besides
  // the desktop keys the window keeps.
  void SetKeyListener(std::function<void(const std::string&)> listener) {
    keyListener_ = std::move(listener);
  }
  // Asked when Esc is pressed outside full screen: true when the game took it as its
  // back key (its pause panel); otherwise Esc closes the window.
  void SetBackListener(std::function<bool()> listener) { backListener_ = std::move(listener); }

 private:
  // The target's own part of Pump: whether a signal asked to close (taking it), and a
  // key pressed (SDL's key code), answering false when it closes the window.
  bool TakeCloseSignal();
  bool KeyDown(int key, bool repeat);

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  PartPresenter parts_;
  int bufferWidth_ = 0, bufferHeight_ = 0;  // the drawable's size at the last swap
  bool sdlStarted_ = false;
  bool exposed_ = true;
  bool signalsHeld_ = false;
  int closedBy_ = 0;
  std::function<void(bool)> focusListener_;
  std::function<void(const std::string&)> keyListener_;
  std::function<bool()> backListener_;
};

}  // namespace platform
