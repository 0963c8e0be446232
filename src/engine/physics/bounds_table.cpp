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

void BoundsTable::Gather(size_t b) {
  const Block& block = blocks_[b];
  Block& group = groups_[b / kWidth];
  for (int axis = 0; axis < 3; ++axis) {
    // Written so that a coordinate that is not a number is passed over: its box meets
    // nothing, and the others must still be found.
    float low = std::numeric_limits<float>::infinity();
    float high = -std::numeric_limits<float>::infinity();
    for (size_t lane = 0; lane < kWidth; ++lane) {
      if (block.low[axis][lane] < low) low = block.low[axis][lane];
      if (block.high[axis][lane] > high) high = block.high[axis][lane];
    }
    group.low[axis][b % kWidth] = low;
    group.high[axis][b % kWidth] = high;
  }
}

void BoundsTable::Add() {
  if (size_ % kWidth == 0) {
    if (blocks_.size() % kWidth == 0) groups_.push_back(EmptyBlock());
    blocks_.push_back(EmptyBlock());
  }
  ++size_;
}

void BoundsTable::Set(size_t slot, const float low[3], const float high[3]) {
  Block& block = blocks_[slot / kWidth];
  for (int axis = 0; axis < 3; ++axis) {
    block.low[axis][slot % kWidth] = low[axis];
    block.high[axis][slot % kWidth] = high[axis];
  }
  Gather(slot / kWidth);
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
    Gather(slot / kWidth);
  }
  Empty(from, last % kWidth);
  Gather(last / kWidth);
  --size_;
  if (size_ % kWidth == 0) {
    blocks_.pop_back();
    if (blocks_.size() % kWidth == 0) groups_.pop_back();
  }
}

}  // namespace engine::detail
