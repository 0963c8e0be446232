#pragma once
// The window's picture kept in a framebuffer of our own, so that a frame can draw only
// the part of it that changed: what a window's back buffer holds after a swap is not
// defined. Each frame is drawn into it and then copied whole to the framebuffer that
// was bound before. Needs a current GL context.

#include <memory>

#include "platform/offscreen_target.h"

namespace platform {

class KeptPicture {
 public:
  // Binds the kept picture, made anew when it is not `width` x `height`. Answers
  // whether it still holds the picture the last End copied out; when the driver
  // cannot draw off screen nothing is bound and the answer is false.
  bool Begin(int width, int height);
  // Copies the picture to the framebuffer bound before Begin and binds that again.
  void End();
  // What it holds is no longer the picture presented (something else was drawn).
  void Forget() { holds_ = false; }

 private:
  std::unique_ptr<OffscreenTarget> target_;
  int previous_ = 0;
  bool active_ = false;
  bool holds_ = false;
};

}  // namespace platform
