#pragma once
// Fixed-address storage for the tween system's records. Records live in chunks that
// never move, so a callback running out of a record stays valid while the pool
// grows under it; freed records keep their buffers for the next tween. Every record
// carries a generation that rises when it ends, which is what makes a stale handle
// harmless.

#include <cstdint>
#include <memory>
#include <vector>

namespace engine::tween_detail {

inline constexpr uint32_t kNoIndex = 0xffffffffu;

template <class T>
class SlotPool {
 public:
  static constexpr uint32_t kChunkSize = 64;

  // Grows to hold at least `count` records; never shrinks.
  void Reserve(size_t count) {
    while (Capacity() < count) AddChunk();
  }

  uint32_t Acquire() {
    if (freeHead_ == kNoIndex) AddChunk();
    const uint32_t index = freeHead_;
    Node& node = NodeAt(index);
    freeHead_ = node.nextFree;
    node.used = true;
    ++live_;
    return index;
  }

  // Gives the record back; its generation must already have moved on.
  void Release(uint32_t index) {
    Node& node = NodeAt(index);
    node.used = false;
    node.nextFree = freeHead_;
    freeHead_ = index;
    --live_;
  }

  // Ends the record's current life: handles to it stop matching.
  void Retire(uint32_t index) {
    uint32_t& g = NodeAt(index).generation;
    g = g == UINT32_MAX ? 1u : g + 1u;  // 0 is never a live generation
  }

  bool Matches(uint32_t index, uint32_t generation) const {
    if (index >= Capacity() || generation == 0) return false;
    const Node& node = NodeAt(index);
    return node.used && node.generation == generation;
  }

  // Asks for a record's first lines ahead of its use; a hint, never a read.
  void Prefetch(uint32_t index) const {
    if (index >= Capacity()) return;
    const auto at = reinterpret_cast<std::uintptr_t>(&NodeAt(index));
    __builtin_prefetch(reinterpret_cast<const void*>(at));
    __builtin_prefetch(reinterpret_cast<const void*>(at + 64));
  }

  T& operator[](uint32_t index) { return NodeAt(index).value; }
  const T& operator[](uint32_t index) const { return NodeAt(index).value; }
  uint32_t Generation(uint32_t index) const { return NodeAt(index).generation; }

  size_t Capacity() const { return chunks_.size() * kChunkSize; }
  size_t Used() const { return live_; }

 private:
  // The generation first: a handle's check then reads the line the record's own
  // first fields are on, not one past a large record's end.
  struct Node {
    uint32_t generation = 1;
    uint32_t nextFree = kNoIndex;
    bool used = false;
    T value;
  };

  Node& NodeAt(uint32_t index) { return chunks_[index / kChunkSize][index % kChunkSize]; }
  const Node& NodeAt(uint32_t index) const {
    return chunks_[index / kChunkSize][index % kChunkSize];
  }

  void AddChunk() {
    const auto base = static_cast<uint32_t>(Capacity());
    chunks_.push_back(std::make_unique<Node[]>(kChunkSize));
    // Thread the new records onto the free list lowest index first.
    for (uint32_t i = kChunkSize; i-- > 0;) {
      Node& node = chunks_.back()[i];
      node.nextFree = freeHead_;
      freeHead_ = base + i;
    }
  }

  std::vector<std::unique_ptr<Node[]>> chunks_;
  uint32_t freeHead_ = kNoIndex;
  size_t live_ = 0;
};

}  // namespace engine::tween_detail
