#pragma once
// Fewer draws for a batch of quads. Quads blend over what is drawn before them, so
// their order shows only where two of them cover the same pixels: a quad may join an
// earlier run of its kind (texture, program, blending) when no quad it lies over is
// drawn after that run. The software rasteriser copies its whole shading state into
// the frame's data at every change of texture, which costs more than the quads
// themselves; the interface's buttons (panel, icon, label, badge, repeated) and the
// world's labels otherwise change it at nearly every quad.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/screen_box.h"

namespace platform {

// Quads `first` to `first + count - 1` of a batch, all of one kind; equal kinds have
// equal numbers.
struct QuadSpan {
  uint32_t kind = 0;
  uint32_t first = 0, count = 0;
};

class QuadOrder {
 public:
  // `runs` cover the quads in drawing order, one after the other; `bounds[q]` holds
  // every pixel quad q may touch (a box that meets everything where that cannot be
  // told). Afterwards Order() gives the quads in their new drawing order and Runs()
  // the runs over it, each quad after every quad it lies over and was drawn after
  // before. Keeps its room between calls.
  void Merge(std::span<const QuadSpan> runs, std::span<const ScreenBox> bounds);

  const std::vector<QuadSpan>& Runs() const { return runs_; }
  const std::vector<uint32_t>& Order() const { return order_; }

  // A box that meets every other.
  static ScreenBox Anywhere() { return {engine::Vec2(-1e30f), engine::Vec2(1e30f)}; }

 private:
  std::vector<QuadSpan> runs_;
  std::vector<uint32_t> order_;
  // The runs as they are made, by number, and their drawing order.
  std::vector<QuadSpan> made_;
  std::vector<uint32_t> sequence_;
  std::vector<ScreenBox> runBounds_;  // around every quad of a run
  std::vector<int32_t> head_, next_;  // each run's quads, the last one first
  std::vector<uint32_t> runOf_;
};

}  // namespace platform
