#pragma once
// A framebuffer of our own to draw screenshots into: what it holds does not depend on
// whether the window is shown, covered or composited. With `samples` above 0 it is
// multisampled (smooth edges), to be resolved into a plain one. Needs a current GL
// context.

#include "platform/image.h"

namespace platform {

class OffscreenTarget {
 public:
  OffscreenTarget(int width, int height, int samples = 0);
  ~OffscreenTarget();
  OffscreenTarget(const OffscreenTarget&) = delete;
  OffscreenTarget& operator=(const OffscreenTarget&) = delete;

  bool Complete() const { return complete_; }
  void Bind() const;
  static void BindWindow();
  unsigned Framebuffer() const { return framebuffer_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  int Samples() const { return samples_; }

 private:
  unsigned framebuffer_ = 0, color_ = 0, depth_ = 0;
  int width_, height_, samples_;
  bool complete_ = false;
};

}  // namespace platform
