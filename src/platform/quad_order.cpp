#include "platform/quad_order.h"

namespace platform {

void QuadOrder::Merge(std::span<const QuadSpan> runs, std::span<const ScreenBox> bounds) {
  made_.clear();
  runBounds_.clear();
  head_.clear();
  sequence_.clear();
  next_.assign(bounds.size(), -1);
  runOf_.assign(bounds.size(), 0);
  for (const QuadSpan& given : runs)
    for (uint32_t q = given.first; q < given.first + given.count; ++q) {
      const ScreenBox& box = bounds[q];
      // The last run in drawing order holding a quad this one lies over: it must be
      // drawn in that run or after it.
      int32_t after = -1;
      for (auto at = static_cast<int32_t>(sequence_.size()) - 1; at >= 0 && after < 0; --at) {
        const uint32_t r = sequence_[at];
        if (!runBounds_[r].Meets(box)) continue;
        for (int32_t j = head_[r]; j >= 0; j = next_[j])
          if (bounds[j].Meets(box)) {
            after = at;
            break;
          }
      }
      auto into = static_cast<uint32_t>(made_.size());
      for (auto at = static_cast<size_t>(after < 0 ? 0 : after); at < sequence_.size(); ++at)
        if (made_[sequence_[at]].kind == given.kind) {
          into = sequence_[at];
          break;
        }
      if (into == made_.size()) {
        // A run of its own, as early as it may be drawn, so that later quads of the
        // kinds drawn after it can still join theirs.
        made_.push_back({given.kind, 0, 0});
        runBounds_.push_back({});
        head_.push_back(-1);
        sequence_.insert(sequence_.begin() + (after + 1), into);
      }
      ++made_[into].count;
      runBounds_[into].Add(box);
      next_[q] = head_[into];
      head_[into] = static_cast<int32_t>(q);
      runOf_[q] = into;
    }
  // Each run's quads together, in the order they were given.
  runs_.clear();
  uint32_t first = 0;
  for (uint32_t r : sequence_) {
    runs_.push_back({made_[r].kind, first, 0});
    made_[r].first = static_cast<uint32_t>(runs_.size() - 1);  // now its place in runs_
    first += made_[r].count;
  }
  order_.resize(first);
  for (const QuadSpan& given : runs)
    for (uint32_t q = given.first; q < given.first + given.count; ++q) {
      QuadSpan& run = runs_[made_[runOf_[q]].first];
      order_[run.first + run.count++] = q;
    }
}

}  // namespace platform
