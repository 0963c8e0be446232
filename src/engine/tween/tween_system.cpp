/*
 * Creates tween and sequence records, resolves handles to them and ends them on request. A maker
 * takes a pooled record, binds it to its target's life token and appends it to order_, which keeps
 * creation order. Ending happens in two steps: End retires the generation, so handles stop
 * matching at once, and queues the index for release. Kill and KillAll hold a BusyScope, so the
 * flush waits until the outermost scope closes and records stay in place while callbacks run.
 */
#include "engine/tween/tween_system.h"

#include <algorithm>
#include <cassert>
#include <utility>

#include "engine/log.h"
#include "engine/transform.h"
#include "engine/world.h"

namespace engine {
namespace {

// Most sequences are a move, a pause, a call and a move back.
constexpr size_t kTypicalSequenceParts = 8;

}  // namespace

// ---------------------------------------------------------------------------
// The system

TweenSystem::TweenSystem(TweenCapacity capacity) {
  SetCapacity(capacity);
}

TweenSystem::~TweenSystem() = default;

void TweenSystem::SetCapacity(TweenCapacity capacity) {
  // Pools grow in chunks of 64, so the default 500 tweens and 50 sequences become 512 and 64
  // records, and Reserve asks for 2 * (512 + 64) = 1152 order entries.
  tweens_.Reserve(capacity.tweens);
  sequences_.Reserve(capacity.sequences);
  Reserve();
}

void TweenSystem::Reserve() {
  // Sized to the pools so a step does not grow them. The order list holds ended
  // entries until the step is over, so a step in which every tween ends and starts
  // its successor needs room for both.
  const size_t records = tweens_.Capacity() + sequences_.Capacity();
  order_.reserve(2 * records);
  releaseTweens_.reserve(tweens_.Capacity());
  releaseSequences_.reserve(sequences_.Capacity());
  // The count persists between calls, so part lists already given room are not visited again.
  for (; preparedSequences_ < sequences_.Capacity(); ++preparedSequences_)
    sequences_[static_cast<uint32_t>(preparedSequences_)].parts.reserve(kTypicalSequenceParts);
}

TweenSystem::TweenSlot* TweenSystem::Find(TweenHandle handle) {
  return tweens_.Matches(handle.index, handle.generation) ? &tweens_[handle.index] : nullptr;
}
const TweenSystem::TweenSlot* TweenSystem::Find(TweenHandle handle) const {
  return tweens_.Matches(handle.index, handle.generation) ? &tweens_[handle.index] : nullptr;
}
TweenSystem::SequenceSlot* TweenSystem::Find(SequenceHandle handle) {
  return sequences_.Matches(handle.index, handle.generation) ? &sequences_[handle.index] : nullptr;
}
const TweenSystem::SequenceSlot* TweenSystem::Find(SequenceHandle handle) const {
  return sequences_.Matches(handle.index, handle.generation) ? &sequences_[handle.index] : nullptr;
}

bool TweenSystem::IsActive(TweenHandle tween) const {
  const TweenSlot* s = Find(tween);
  // A dead target counts as inactive even while its record still matches; this const query does
  // not end the record.
  return s && s->binding.Alive();
}

bool TweenSystem::IsActive(SequenceHandle sequence) const {
  const SequenceSlot* q = Find(sequence);
  return q && q->binding.Alive();
}

Tween TweenSystem::Make(Kind kind, const Object& target, Transform* node, float duration) {
  const uint32_t index = tweens_.Acquire();
  // The release list is reserved to the pool's capacity, so falling short of it shows that Acquire
  // added a chunk.
  if (releaseTweens_.capacity() < tweens_.Capacity()) Reserve();  // the pool grew
  TweenSlot& s = tweens_[index];
  // Records are reused, so settings from an earlier tween are overwritten here; each maker then
  // fills in the values its kind needs.
  s.kind = kind;
  s.started = false;
  s.completing = false;
  s.ease = Ease::Linear;
  s.timing = Timing{};
  // A negative duration becomes zero.
  s.timing.duration = std::max(0.f, duration);
  // The life token tells whether the target still exists; the raw pointer serves KillAll as an
  // identity to compare.
  s.binding = Binding{target.LifeToken(), &target};
  s.node = node;
  s.sequence = tween_detail::kNoIndex;
  s.pathKind = PathKind::Linear;
  s.samples = PathCurve::kDefaultSamplesPerSegment;
  s.lookAhead = 0.f;
  const TweenHandle handle{index, tweens_.Generation(index)};
  order_.push_back(LiveEntry{index, handle.generation, false});
  return Tween(this, handle);
}

Tween TweenSystem::MoveTo(Transform& node, const Vec3& target, float duration) {
  Tween tween = Make(Kind::Move, node.Owner(), &node, duration);
  tweens_[tween.handle_.index].to = target;
  return tween;
}

Tween TweenSystem::MovePath(Transform& node, std::span<const Vec3> points, float duration,
                            PathKind kind) {
  Tween tween = Make(Kind::Path, node.Owner(), &node, duration);
  TweenSlot& s = tweens_[tween.handle_.index];
  s.pathKind = kind;
  // The points are copied, so the caller's span need not outlive this call, and assigning reuses
  // the record's buffer.
  s.waypoints.assign(points.begin(), points.end());
  return tween;
}

Tween TweenSystem::MovePath(Transform& node, std::initializer_list<Vec3> points, float duration,
                            PathKind kind) {
  return MovePath(node, std::span<const Vec3>(points.begin(), points.size()), duration, kind);
}

Tween TweenSystem::LookAt(Transform& node, const Vec3& point, float duration) {
  Tween tween = Make(Kind::LookAt, node.Owner(), &node, duration);
  tweens_[tween.handle_.index].to = point;
  return tween;
}

Tween TweenSystem::ScaleTo(Transform& node, const Vec3& localScale, float duration) {
  Tween tween = Make(Kind::Scale, node.Owner(), &node, duration);
  tweens_[tween.handle_.index].to = localScale;
  return tween;
}

Tween TweenSystem::Value(const Object& target, float from, float to, float duration,
                         std::function<void(float)> onValue) {
  Tween tween = Make(Kind::Value, target, nullptr, duration);
  TweenSlot& s = tweens_[tween.handle_.index];
  // A plain value travels in the x component of the vectors the other kinds use.
  s.from = Vec3(from, 0.f, 0.f);
  s.to = Vec3(to, 0.f, 0.f);
  s.onValue = std::move(onValue);
  return tween;
}

Sequence TweenSystem::MakeSequence(const Object& target) {
  const uint32_t index = sequences_.Acquire();
  if (preparedSequences_ < sequences_.Capacity()) Reserve();  // the pool grew
  SequenceSlot& q = sequences_[index];
  q.started = false;
  q.completing = false;
  q.timing = Timing{};
  q.binding = Binding{target.LifeToken(), &target};
  q.cursor = 0;
  const SequenceHandle handle{index, sequences_.Generation(index)};
  order_.push_back(LiveEntry{index, handle.generation, true});
  return Sequence(this, handle);
}

void TweenSystem::End(TweenHandle handle) {
  // The handle must still match: ending it twice would queue the same index for release twice.
  // Retiring moves generation 3 to 4, for instance, so handles holding 3 fail from here on.
  tweens_.Retire(handle.index);
  releaseTweens_.push_back(handle.index);
  orderStale_ = true;
}

void TweenSystem::End(SequenceHandle handle) {
  sequences_.Retire(handle.index);
  releaseSequences_.push_back(handle.index);
  orderStale_ = true;
}

void TweenSystem::EndSilently(SequenceHandle handle) {
  SequenceSlot& q = sequences_[handle.index];
  // The sequence drives its tweens, so those still running end with it; parts that have already
  // finished no longer match and are skipped.
  for (const SequencePart& part : q.parts)
    if (part.kind == SequencePart::Kind::Tween && Find(part.tween)) End(part.tween);
  End(handle);
}

bool TweenSystem::Kill(TweenHandle tween, bool complete) {
  // Declared before anything can run a callback, so that s stays valid even if the tween ends
  // inside Update.
  BusyScope busy(*this);
  if (!Continues(tween)) return false;
  TweenSlot& s = tweens_[tween.index];
  // Its own update may complete it again while it is being completed: once is enough.
  if (s.completing) return false;
  if (complete) {
    s.completing = true;
    Update(tween, 1.f);
  }
  // Updating to 1 normally ends the tween itself, and a callback may have done so too; the handle
  // is looked up again to avoid a second End.
  if (Find(tween)) End(tween);
  return true;
}

bool TweenSystem::Kill(SequenceHandle sequence, bool complete) {
  BusyScope busy(*this);
  if (!Continues(sequence)) return false;
  SequenceSlot& q = sequences_[sequence.index];
  if (q.completing) return false;
  if (complete) {
    q.completing = true;
    Update(sequence, 1.f);
  }
  // Without completion this drops the remaining parts and runs no callbacks; after completion it
  // acts only if the sequence still matches.
  if (Find(sequence)) EndSilently(sequence);
  return true;
}

int TweenSystem::KillAll(const Object& target, bool complete) {
  BusyScope busy(*this);
  int ended = 0;
  // The target first: most entries are someone else's, and that needs no look at their life.
  const auto bound = [&target](const Binding& b) { return b.target == &target && b.Alive(); };
  // Entries made by callbacks during this pass land past `count` and are spared.
  const size_t count = order_.size();
  for (size_t i = 0; i < count; ++i) {
    // Copied because a callback run by Kill may append to order_ and move its storage.
    const LiveEntry e = order_[i];
    if (e.sequence) {
      const SequenceHandle handle{e.index, e.generation};
      const SequenceSlot* q = Find(handle);
      if (!q) continue;
      if (bound(q->binding)) {
        // The whole sequence counts as one, however many tweens it contains.
        ended += Kill(handle, complete) ? 1 : 0;
        continue;
      }
      // Parts bound to the target leave the sequence; the rest plays on in time.
      for (size_t p = 0; p < q->parts.size(); ++p) {
        const TweenHandle part = q->parts[p].tween;
        const TweenSlot* s = q->parts[p].kind == SequencePart::Kind::Tween ? Find(part) : nullptr;
        if (s && bound(s->binding)) ended += Kill(part, complete) ? 1 : 0;
      }
    } else {
      const TweenHandle handle{e.index, e.generation};
      const TweenSlot* s = Find(handle);
      // A tween driven by a sequence is left to that sequence's own entry, so it is not handled
      // twice.
      if (s && s->sequence == tween_detail::kNoIndex && bound(s->binding))
        ended += Kill(handle, complete) ? 1 : 0;
    }
  }
  return ended;
}

void TweenSystem::Step(World& world) {
  const Clock& clock = world.GetClock();
  // Both deltas are passed on because each tween or sequence picks scaled or real time through its
  // mode.
  Advance(clock.DeltaTime(), clock.UnscaledDeltaTime());
}

TweenSystem& Tweens(World& world) {
  // Later calls find the installed system here, so the stage is set just once, when the system is
  // first added.
  if (TweenSystem* system = world.GetSystem<TweenSystem>()) return *system;
  TweenSystem& system = world.AddSystem<TweenSystem>();
  world.SetStage(StageSlot::Tweens, &system);
  return system;
}

}  // namespace engine
