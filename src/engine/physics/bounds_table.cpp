#include "engine/physics/bounds_table.h"

#include <limits>

namespace engine::detail {

BoundsTable::Block BoundsTable::EmptyBlock() {
  Block block;
  for (size_t lane = 0; lane < kWidth; ++lane) Empty(block, lane);
  return block;
}

void BoundsTable::Empty(Block& block, size_t lane) {
  constexpr float kInfinity = std::numeric_limits<float>::infinity();
  for (int axis = 0; axis < 3; ++axis) {
    block.low[axis][lane] = kInfinity;
    block.high[axis][lane] = -kInfinity;
  }
}

void BoundsTable::Add() {
  if (size_ % kWidth == 0) blocks_.push_back(EmptyBlock());
  ++size_;
}

void BoundsTable::Set(size_t slot, const float low[3], const float high[3]) {
  Block& block = blocks_[slot / kWidth];
  for (int axis = 0; axis < 3; ++axis) {
    block.low[axis][slot % kWidth] = low[axis];
    block.high[axis][slot % kWidth] = high[axis];
  }
}

void BoundsTable::RemoveSwap(size_t slot) {
  const size_t last = size_ - 1;
  Block& from = blocks_[last / kWidth];
  if (slot != last) {
    Block& to = blocks_[slot / kWidth];
    for (int axis = 0; axis < 3; ++axis) {
      to.low[axis][slot % kWidth] = from.low[axis][last % kWidth];
      to.high[axis][slot % kWidth] = from.high[axis][last % kWidth];
    }
  }
  Empty(from, last % kWidth);
  --size_;
  if (size_ % kWidth == 0) blocks_.pop_back();
}

}  // namespace engine::detail
