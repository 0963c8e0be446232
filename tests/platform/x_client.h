#pragma once
// The X server's side of a game window under a private Xvfb: the window found by its
// title, its size as the server has it, and the pixels the server shows in it (what a
// player sees, not what the game's back buffer holds). And the one thing the game asks
// of a desktop's window manager, answered as one would: going full screen and back.

#include <atomic>
#include <map>
#include <string>
#include <thread>

#include "platform/image.h"

struct _XDisplay;

namespace test {

class XClient {
 public:
  explicit XClient(const std::string& display);
  ~XClient();
  XClient(const XClient&) = delete;
  XClient& operator=(const XClient&) = delete;

  bool Connected() const { return display_ != nullptr; }
  // The top-level window titled `title`, or 0.
  unsigned long FindWindow(const std::string& title) const;
  // The window's size on the server; false when there is no such window.
  bool Size(unsigned long window, int& width, int& height) const;
  // The screen's size.
  void ScreenSize(int& width, int& height) const;
  // What the server shows in `window`, which must lie wholly on the screen; opaque.
  platform::Image Shown(unsigned long window) const;
  // Asks the window to close, as a window manager's close button does.
  void Close(unsigned long window) const;

 private:
  _XDisplay* display_ = nullptr;
};

// Stands in for the desktop's window manager in what SDL asks of one for a full-screen
// window (the _NET_WM_STATE_FULLSCREEN state): the window is made the screen's size at
// its corner, and put back where and as large as it was when the state goes. Xvfb alone
// has no window manager, and there the request does nothing.
class FullScreenKeeper {
 public:
  explicit FullScreenKeeper(const std::string& display);
  ~FullScreenKeeper();
  FullScreenKeeper(const FullScreenKeeper&) = delete;
  FullScreenKeeper& operator=(const FullScreenKeeper&) = delete;

  bool Running() const { return display_ != nullptr; }

 private:
  void Run();
  void Answer(unsigned long window, long action);

  _XDisplay* display_ = nullptr;
  struct Placement {
    int x, y;
    unsigned width, height;
  };
  std::map<unsigned long, Placement> before_;  // of each window made full screen
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace test
