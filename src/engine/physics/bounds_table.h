#pragma once
// The broadphase boxes of the collision world's volumes, by slot, laid out four to a
// block so that one box is tested against four at a time, and each block's bounds
// four to a group, so that a box far from a whole block skips it in one test. Where
// many boxes moved, one sweep along the board finds their pairs for less.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace engine::detail {

class BoundsTable {
 public:
  size_t Size() const { return size_; }
  // A new slot at the end, meeting nothing until it is set.
  void Add();
  void Set(size_t slot, const float low[3], const float high[3]);
  // The last slot's box moves into `slot`, and the last slot goes.
  void RemoveSwap(size_t slot);
  // Brings the bounds of blocks whose boxes were set up to date; ForEachMeeting
  // needs it after boxes were set.
  void Refresh();

  // Calls visit(other) for every other slot whose box meets `slot`'s, boxes that
  // only touch included, as Bullet's own test has it.
  template <class Visit>
  void ForEachMeeting(size_t slot, Visit&& visit) const;
  // Calls visit(a, b) once for every pair of slots whose boxes meet where `moved[a]`
  // or `moved[b]` is set (`moved` by slot), by sweeping the boxes in their order
  // along the board's wider axis, kept from sweep to sweep.
  template <class Visit>
  void ForEachMeetingPair(const uint8_t* moved, Visit&& visit);

 private:
  using Lanes = float __attribute__((vector_size(16)));
  using Masks = int32_t __attribute__((vector_size(16)));
  static constexpr size_t kWidth = 4;
  struct Block {
    Lanes low[3];
    Lanes high[3];
  };
  // An empty lane's box meets nothing.
  static Block EmptyBlock();
  static void Empty(Block& block, size_t lane);
  static Masks Meets(const Lanes low[3], const Lanes high[3], const Block& block) {
    return (low[0] <= block.high[0]) & (high[0] >= block.low[0]) & (low[1] <= block.high[1]) &
           (high[1] >= block.low[1]) & (low[2] <= block.high[2]) & (high[2] >= block.low[2]);
  }
  // Gathers block `b`'s bounds into its group's lane.
  void Gather(size_t b);
  void Touch(size_t b);
  // Lanes whose mask is set, as bits 0 to 3.
  static unsigned Bits(const Masks& masks) {
    int32_t lanes[kWidth];
    std::memcpy(lanes, &masks, sizeof lanes);
    return (lanes[0] & 1u) | (lanes[1] & 2u) | (lanes[2] & 4u) | (lanes[3] & 8u);
  }

  float Low(size_t slot, int axis) const { return blocks_[slot / kWidth].low[axis][slot % kWidth]; }
  float High(size_t slot, int axis) const {
    return blocks_[slot / kWidth].high[axis][slot % kWidth];
  }
  bool Meet(size_t a, size_t b) const {
    for (int axis = 0; axis < 3; ++axis)
      if (!(Low(a, axis) <= High(b, axis) && High(a, axis) >= Low(b, axis))) return false;
    return true;
  }
  // Where a box starts along the sweep: a box that is not a number there, which meets
  // nothing, goes to the end.
  float Start(size_t slot) const {
    const float low = Low(slot, sweepAxis_);
    return low == low ? low : std::numeric_limits<float>::infinity();
  }
  void SortForSweep();

  std::vector<Block> blocks_;
  std::vector<uint32_t> sweep_;  // every slot, by Start as of the last sweep
  std::vector<float> starts_;    // their Starts, in the same order
  int sweepAxis_ = 0;
  unsigned sweepsToAxis_ = 0;        // sweeps until the axis is chosen again
  std::vector<uint8_t> stale_;       // by block: a box was set since its bounds were gathered
  std::vector<size_t> staleBlocks_;  // the blocks marked in stale_
  std::vector<Block> groups_;        // lane k of group g: the bounds of block 4g + k
  size_t size_ = 0;
};

template <class Visit>
void BoundsTable::ForEachMeeting(size_t slot, Visit&& visit) const {
  const Block& own = blocks_[slot / kWidth];
  const size_t lane = slot % kWidth;
  Lanes low[3];
  Lanes high[3];
  for (int axis = 0; axis < 3; ++axis) {
    low[axis] = Lanes{} + own.low[axis][lane];
    high[axis] = Lanes{} + own.high[axis][lane];
  }
  const size_t groups = groups_.size();
  for (size_t g = 0; g < groups; ++g) {
    // A group's lanes past the last block are empty, so never near.
    for (unsigned near = Bits(Meets(low, high, groups_[g])); near; near &= near - 1) {
      const size_t b = g * kWidth + static_cast<size_t>(__builtin_ctz(near));
      for (unsigned meets = Bits(Meets(low, high, blocks_[b])); meets; meets &= meets - 1) {
        const size_t other = b * kWidth + static_cast<size_t>(__builtin_ctz(meets));
        if (other != slot) visit(other);
      }
    }
  }
}

template <class Visit>
void BoundsTable::ForEachMeetingPair(const uint8_t* moved, Visit&& visit) {
  SortForSweep();
  const size_t count = sweep_.size();
  const float* starts = starts_.data();
  const uint32_t* order = sweep_.data();
  for (size_t p = 0; p < count; ++p) {
    const size_t a = order[p];
    // Not a number: meets nothing, and ends the inner walk at once.
    const float reach = High(a, sweepAxis_);
    const bool movedA = moved[a] != 0;
    for (size_t q = p + 1; q < count && starts[q] <= reach; ++q) {
      const size_t b = order[q];
      if ((movedA || moved[b]) && Meet(a, b)) visit(a, b);
    }
  }
}

}  // namespace engine::detail
