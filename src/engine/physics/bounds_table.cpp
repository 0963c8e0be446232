#include "engine/physics/bounds_table.h"

#include <limits>

namespace engine::detail {

BoundsTable::Block BoundsTable::EmptyBlock() {
  Block block;
  for (size_t lane = 0; lane < kWidth; ++lane) Empty(block, lane);
  return block;
}

void BoundsTable::Empty(Block& block, size_t lane) {
  // Not a number: it compares false with anything, an endless box included.
  constexpr float kNothing = std::numeric_limits<float>::quiet_NaN();
  for (int axis = 0; axis < 3; ++axis) {
    block.low[axis][lane] = kNothing;
    block.high[axis][lane] = kNothing;
  }
}

void BoundsTable::Gather(size_t b) {
  const Block& block = blocks_[b];
  Block& group = groups_[b / kWidth];
  for (int axis = 0; axis < 3; ++axis) {
    // A coordinate that is not a number (an empty lane's, or a box the transforms
    // made nonsense of) is passed over: its box meets nothing, and the others of the
    // block must still be found. Where no lane has one, neither has the block.
    float low = std::numeric_limits<float>::quiet_NaN();
    float high = std::numeric_limits<float>::quiet_NaN();
    for (size_t lane = 0; lane < kWidth; ++lane) {
      const float l = block.low[axis][lane];
      const float h = block.high[axis][lane];
      if (l < low || (low != low && l == l)) low = l;
      if (h > high || (high != high && h == h)) high = h;
    }
    group.low[axis][b % kWidth] = low;
    group.high[axis][b % kWidth] = high;
  }
}

void BoundsTable::Touch(size_t b) {
  if (stale_[b]) return;
  stale_[b] = 1;
  staleBlocks_.push_back(b);
}

void BoundsTable::Refresh() {
  for (size_t b : staleBlocks_) {
    if (b >= blocks_.size()) continue;  // gone since
    stale_[b] = 0;
    Gather(b);
  }
  staleBlocks_.clear();
}

void BoundsTable::SortForSweep() {
  // Along the axis (across the board, never up) over which the boxes' starts spread
  // wider, looked at now and then; a change of axis must win clearly, as it sorts
  // the boxes anew.
  constexpr unsigned kSweepsPerChoice = 64;
  if (sweepsToAxis_-- == 0) {
    sweepsToAxis_ = kSweepsPerChoice;
    float spread[2] = {0.f, 0.f};
    const int axes[2] = {0, 2};
    for (int k = 0; k < 2; ++k) {
      float low = std::numeric_limits<float>::infinity();
      float high = -std::numeric_limits<float>::infinity();
      for (size_t slot = 0; slot < size_; ++slot) {
        const float start = Low(slot, axes[k]);
        if (start < low) low = start;
        if (start > high) high = start;
      }
      spread[k] = high > low ? high - low : 0.f;
    }
    const int current = sweepAxis_ == 0 ? 0 : 1;
    if (spread[1 - current] > 2.f * spread[current]) sweepAxis_ = axes[1 - current];
  }
  starts_.resize(sweep_.size());
  for (size_t i = 0; i < sweep_.size(); ++i) starts_[i] = Start(sweep_[i]);
  // Boxes move little between sweeps: an insertion sort finds them nearly in order.
  for (size_t i = 1; i < sweep_.size(); ++i) {
    const uint32_t slot = sweep_[i];
    const float start = starts_[i];
    size_t j = i;
    for (; j > 0 && starts_[j - 1] > start; --j) {
      sweep_[j] = sweep_[j - 1];
      starts_[j] = starts_[j - 1];
    }
    sweep_[j] = slot;
    starts_[j] = start;
  }
}

void BoundsTable::Add() {
  sweep_.push_back(static_cast<uint32_t>(size_));
  if (size_ % kWidth == 0) {
    if (blocks_.size() % kWidth == 0) groups_.push_back(EmptyBlock());
    blocks_.push_back(EmptyBlock());
    stale_.push_back(0);
  }
  ++size_;
}

void BoundsTable::Set(size_t slot, const float low[3], const float high[3]) {
  Block& block = blocks_[slot / kWidth];
  for (int axis = 0; axis < 3; ++axis) {
    block.low[axis][slot % kWidth] = low[axis];
    block.high[axis][slot % kWidth] = high[axis];
  }
  Touch(slot / kWidth);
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
    Touch(slot / kWidth);
  }
  Empty(from, last % kWidth);
  // The sweep loses `slot` and calls the last slot by its new number.
  for (size_t i = 0; i < sweep_.size(); ++i) {
    if (sweep_[i] == slot) {
      sweep_.erase(sweep_.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  }
  for (uint32_t& entry : sweep_)
    if (entry == last) entry = static_cast<uint32_t>(slot);
  --size_;
  if (size_ % kWidth == 0) {
    // The last block is empty now; its group's lane must say so at once, as nothing
    // gathers a block that is gone.
    Gather(last / kWidth);
    blocks_.pop_back();
    stale_.pop_back();
    if (blocks_.size() % kWidth == 0) groups_.pop_back();
  } else {
    Touch(last / kWidth);
  }
}

}  // namespace engine::detail
