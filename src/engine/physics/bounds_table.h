#pragma once
// The broadphase boxes of the collision world's volumes, by slot, laid out four to a
// block so that one box is tested against all the others four at a time.

#include <cstddef>
#include <cstdint>
#include <cstring>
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

  // Calls visit(other) for every other slot whose box meets `slot`'s, boxes that
  // only touch included, as Bullet's own test has it.
  template <class Visit>
  void ForEachMeeting(size_t slot, Visit&& visit) const;

 private:
  using Lanes = float __attribute__((vector_size(16)));
  using Masks = int32_t __attribute__((vector_size(16)));
  static constexpr size_t kWidth = 4;
  struct Block {
    Lanes low[3];
    Lanes high[3];
  };
  // An empty lane's box is inside out, so it meets nothing.
  static Block EmptyBlock();
  static void Empty(Block& block, size_t lane);

  std::vector<Block> blocks_;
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
  for (size_t b = 0; b < blocks_.size(); ++b) {
    const Block& block = blocks_[b];
    const Masks meets = (low[0] <= block.high[0]) & (high[0] >= block.low[0]) &
                        (low[1] <= block.high[1]) & (high[1] >= block.low[1]) &
                        (low[2] <= block.high[2]) & (high[2] >= block.low[2]);
    uint64_t words[2];
    std::memcpy(words, &meets, sizeof words);
    if ((words[0] | words[1]) == 0) continue;
    for (size_t k = 0; k < kWidth; ++k) {
      const size_t other = b * kWidth + k;
      if (meets[k] && other != slot) visit(other);
    }
  }
}

}  // namespace engine::detail
