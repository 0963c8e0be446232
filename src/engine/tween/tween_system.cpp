#include "engine/tween/tween_system.h"

#include <algorithm>
#include <cassert>
#include <utility>

#include "engine/log.h"
#include "engine/transform.h"
#include "engine/world.h"

namespace engine {
namespace {

constexpr float kTinyLength = 1e-6f;
// Most sequences are a move, a pause, a call and a move back.
constexpr size_t kTypicalSequenceParts = 8;

}  // namespace

// ---------------------------------------------------------------------------
// Views

// A setter changes its record only while the tween or sequence is still alive.
template <class Change>
Tween& Tween::Edit(Change change) {
  if (system_)
    if (auto* s = system_->Find(handle_)) change(*s);
  return *this;
}

template <class Change>
Sequence& Sequence::Edit(Change change) {
  if (system_)
    if (auto* q = system_->Find(handle_)) change(*q);
  return *this;
}

// Parts are appended only before the sequence's first frame.
template <class Fill>
Sequence& Sequence::AddPart(Fill fill) {
  if (!system_) return *this;
  auto* q = system_->Find(handle_);
  if (!q || q->started) return *this;
  fill(q->parts.emplace_back());
  return *this;
}

Tween& Tween::SetEase(Ease ease) {
  return Edit([&](auto& s) { s.ease = ease; });
}

Tween& Tween::SetDelay(float seconds) {
  return Edit([&](auto& s) { s.timing.delay = std::max(0.f, seconds); });
}

Tween& Tween::SetTimeMode(TimeMode mode) {
  return Edit([&](auto& s) { s.timing.mode = mode; });
}

Tween& Tween::SetLookAhead(float fractionOfLength) {
  return Edit([&](auto& s) { s.lookAhead = std::clamp(fractionOfLength, 0.f, 1.f); });
}

Tween& Tween::SetSamplesPerSegment(int samples) {
  return Edit([&](auto& s) { s.samples = std::max(1, samples); });
}

Tween& Tween::OnUpdate(std::function<void()> callback) {
  return Edit([&](auto& s) { s.onUpdate = std::move(callback); });
}

Tween& Tween::OnComplete(std::function<void()> callback) {
  return Edit([&](auto& s) { s.onComplete = std::move(callback); });
}

bool Tween::IsActive() const {
  return system_ && system_->IsActive(handle_);
}

Sequence& Sequence::Append(TweenHandle tween) {
  if (!system_) return *this;
  auto* q = system_->Find(handle_);
  auto* s = system_->Find(tween);
  if (!q || !s) return *this;
  // A part that had already run, or a sequence already under way, would leave the
  // timeline and the tween's own clock disagreeing about where it is.
  if (q->started || s->started || s->timing.elapsed > 0.0 ||
      s->sequence != tween_detail::kNoIndex) {
    Log::Error("Tween: only a tween that has not started can join a sequence that has not started");
    return *this;
  }
  s->sequence = handle_.index;
  TweenSystem::SequencePart part;
  part.kind = TweenSystem::SequencePart::Kind::Tween;
  part.tween = tween;
  q->parts.push_back(std::move(part));
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  return AddPart([&](auto& part) {
    part.kind = TweenSystem::SequencePart::Kind::Interval;
    part.span = std::max(0.f, seconds);
  });
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
  return AddPart([&](auto& part) {
    part.kind = TweenSystem::SequencePart::Kind::Callback;
    part.callback = std::move(callback);
  });
}

Sequence& Sequence::SetDelay(float seconds) {
  return Edit([&](auto& q) { q.timing.delay = std::max(0.f, seconds); });
}

Sequence& Sequence::SetTimeMode(TimeMode mode) {
  return Edit([&](auto& q) { q.timing.mode = mode; });
}

Sequence& Sequence::OnComplete(std::function<void()> callback) {
  return Edit([&](auto& q) { q.onComplete = std::move(callback); });
}

bool Sequence::IsActive() const {
  return system_ && system_->IsActive(handle_);
}

// ---------------------------------------------------------------------------
// Time-keeping

float TweenSystem::Timing::Progress() const {
  if (duration <= 0.f) return 1.f;
  const double t = (elapsed - delay) / duration;
  if (t >= 1.0) return 1.f;
  return t <= 0.0 ? 0.f : static_cast<float>(t);
}

// ---------------------------------------------------------------------------
// The system

TweenSystem::TweenSystem(TweenCapacity capacity) {
  SetCapacity(capacity);
}

TweenSystem::~TweenSystem() = default;

void TweenSystem::SetCapacity(TweenCapacity capacity) {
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
  return s && s->binding.Alive();
}

bool TweenSystem::IsActive(SequenceHandle sequence) const {
  const SequenceSlot* q = Find(sequence);
  return q && q->binding.Alive();
}

Tween TweenSystem::Make(Kind kind, const Object& target, Transform* node, float duration) {
  const uint32_t index = tweens_.Acquire();
  if (releaseTweens_.capacity() < tweens_.Capacity()) Reserve();  // the pool grew
  TweenSlot& s = tweens_[index];
  s.kind = kind;
  s.started = false;
  s.completing = false;
  s.ease = Ease::Linear;
  s.timing = Timing{};
  s.timing.duration = std::max(0.f, duration);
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

void TweenSystem::Start(TweenSlot& s) {
  s.started = true;
  switch (s.kind) {
    case Kind::Move:
      s.from = s.node->Position();
      break;
    case Kind::Path:
      s.curve.Build(s.node->Position(), s.waypoints, s.pathKind, s.samples);
      break;
    case Kind::LookAt: {
      s.fromRotation = s.node->Rotation();
      const Vec3 direction = s.to - s.node->Position();
      s.toRotation =
          glm::length(direction) > kTinyLength ? LookRotation(direction, kUp) : s.fromRotation;
      break;
    }
    case Kind::Scale:
      s.from = s.node->LocalScale();
      break;
    case Kind::Value:
      break;
  }
}

void TweenSystem::Start(SequenceSlot& q) {
  q.started = true;
  // Laid out now rather than at each append, so a part's delay or duration set after
  // it joined still counts.
  float at = 0.f;
  for (SequencePart& part : q.parts) {
    part.start = at;
    if (part.kind == SequencePart::Kind::Tween) {
      const TweenSlot* s = Find(part.tween);
      part.span = s ? s->timing.delay + s->timing.duration : 0.f;
    }
    at += part.span;
  }
  q.timing.duration = at;
}

void TweenSystem::Apply(TweenSlot& s, float eased) {
  switch (s.kind) {
    case Kind::Move:
      s.node->SetPosition(s.from + (s.to - s.from) * eased);
      break;
    case Kind::Scale:
      s.node->SetLocalScale(s.from + (s.to - s.from) * eased);
      break;
    case Kind::LookAt:
      s.node->SetRotation(glm::slerp(s.fromRotation, s.toRotation, eased));
      break;
    case Kind::Path: {
      // A path has no room past its ends, so an overshooting ease stops at them.
      const float length = s.curve.Length();
      const float distance = std::clamp(eased, 0.f, 1.f) * length;
      const Vec3 position = s.curve.PointAt(distance);
      s.node->SetPosition(position);
      if (s.lookAhead <= 0.f) break;
      const float ahead = distance + s.lookAhead * length;
      // Near the end the look-ahead point runs on straight past it, so the heading
      // settles along the way the path arrives instead of spinning at the last point.
      const Vec3 target = ahead <= length
                              ? s.curve.PointAt(ahead)
                              : s.curve.PointAt(length) + s.curve.EndDirection() * (ahead - length);
      const Vec3 direction = target - position;
      if (glm::length(direction) > kTinyLength) s.node->SetRotation(LookRotation(direction, kUp));
      break;
    }
    case Kind::Value:
      if (s.onValue) s.onValue(s.from.x + (s.to.x - s.from.x) * eased);
      break;
  }
}

bool TweenSystem::Continues(TweenHandle handle) {
  const TweenSlot* s = Find(handle);
  if (!s) return false;
  if (s->binding.Alive()) return true;
  End(handle);
  return false;
}

bool TweenSystem::Continues(SequenceHandle handle) {
  const SequenceSlot* q = Find(handle);
  if (!q) return false;
  if (q->binding.Alive()) return true;
  EndSilently(handle);
  return false;
}

bool TweenSystem::Update(TweenHandle handle, float t) {
  assert(busy_ > 0);
  if (!Continues(handle)) return false;
  // The slot stays put while callbacks run: records never move and are released only
  // once the system is idle.
  TweenSlot& s = tweens_[handle.index];
  if (!s.started) Start(s);
  Apply(s, EaseValue(s.ease, t));
  if (!Continues(handle)) return false;
  if (s.onUpdate) {
    s.onUpdate();
    if (!Continues(handle)) return false;
  }
  if (t < 1.f) return true;
  End(handle);
  if (s.onComplete) s.onComplete();
  return false;
}

bool TweenSystem::Update(SequenceHandle handle, float t) {
  assert(busy_ > 0);
  if (!Continues(handle)) return false;
  SequenceSlot& q = sequences_[handle.index];
  if (!q.started) Start(q);
  const double local = t >= 1.f ? q.timing.duration : static_cast<double>(t) * q.timing.duration;
  // Parts cannot be added once started, so `q.parts` holds still through the callbacks.
  while (q.cursor < q.parts.size()) {
    SequencePart& part = q.parts[q.cursor];
    const bool done = t >= 1.f || local >= static_cast<double>(part.start) + part.span;
    if (!done && local < part.start) break;
    // Moved past before it runs, so a callback that completes the whole sequence
    // does not run this part a second time.
    if (done) ++q.cursor;
    switch (part.kind) {
      case SequencePart::Kind::Tween:
        if (const TweenSlot* s = Find(part.tween)) {
          const double into = local - part.start - s->timing.delay;
          if (done) {
            Update(part.tween, 1.f);
          } else if (into >= 0.0) {
            const float duration = s->timing.duration;
            Update(part.tween,
                   duration > 0.f ? static_cast<float>(std::min(into / duration, 1.0)) : 1.f);
          }
        }
        break;
      case SequencePart::Kind::Callback:
        if (part.callback) part.callback();
        break;
      case SequencePart::Kind::Interval:
        break;
    }
    if (!Continues(handle)) return false;
    if (!done) break;
  }
  if (t < 1.f) return true;
  End(handle);
  if (q.onComplete) q.onComplete();
  return false;
}

void TweenSystem::End(TweenHandle handle) {
  tweens_.Retire(handle.index);
  releaseTweens_.push_back(handle.index);
}

void TweenSystem::End(SequenceHandle handle) {
  sequences_.Retire(handle.index);
  releaseSequences_.push_back(handle.index);
}

void TweenSystem::EndSilently(SequenceHandle handle) {
  SequenceSlot& q = sequences_[handle.index];
  for (const SequencePart& part : q.parts)
    if (part.kind == SequencePart::Kind::Tween && Find(part.tween)) End(part.tween);
  End(handle);
}

void TweenSystem::Flush() {
  // Dropping a callback runs its captures' destructors, which may come back here;
  // staying busy makes those calls queue their releases onto this loop.
  ++busy_;
  while (!releaseTweens_.empty() || !releaseSequences_.empty()) {
    if (!releaseTweens_.empty()) {
      const uint32_t index = releaseTweens_.back();
      releaseTweens_.pop_back();
      TweenSlot& s = tweens_[index];
      auto onValue = std::exchange(s.onValue, nullptr);
      auto onUpdate = std::exchange(s.onUpdate, nullptr);
      auto onComplete = std::exchange(s.onComplete, nullptr);
      auto binding = std::exchange(s.binding, Binding{});
      s.node = nullptr;
      s.waypoints.clear();  // keeps its buffer for the next path
      tweens_.Release(index);
    } else {
      const uint32_t index = releaseSequences_.back();
      releaseSequences_.pop_back();
      SequenceSlot& q = sequences_[index];
      auto onComplete = std::exchange(q.onComplete, nullptr);
      auto binding = std::exchange(q.binding, Binding{});
      for (SequencePart& part : q.parts) auto callback = std::exchange(part.callback, nullptr);
      q.parts.clear();
      sequences_.Release(index);
    }
  }
  std::erase_if(order_, [this](const LiveEntry& e) {
    if (e.sequence) return !sequences_.Matches(e.index, e.generation);
    return !tweens_.Matches(e.index, e.generation) ||
           tweens_[e.index].sequence != tween_detail::kNoIndex;
  });
  --busy_;
}

bool TweenSystem::Kill(TweenHandle tween, bool complete) {
  BusyScope busy(*this);
  if (!Continues(tween)) return false;
  TweenSlot& s = tweens_[tween.index];
  // Its own update may complete it again while it is being completed: once is enough.
  if (s.completing) return false;
  if (complete) {
    s.completing = true;
    Update(tween, 1.f);
  }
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
  if (Find(sequence)) EndSilently(sequence);
  return true;
}

int TweenSystem::KillAll(const Object& target, bool complete) {
  BusyScope busy(*this);
  int ended = 0;
  const auto bound = [&target](const Binding& b) { return b.Alive() && b.target == &target; };
  // Entries made by callbacks during this pass land past `count` and are spared.
  const size_t count = order_.size();
  for (size_t i = 0; i < count; ++i) {
    const LiveEntry e = order_[i];
    if (e.sequence) {
      const SequenceHandle handle{e.index, e.generation};
      const SequenceSlot* q = Find(handle);
      if (!q) continue;
      if (bound(q->binding)) {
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
      if (s && s->sequence == tween_detail::kNoIndex && bound(s->binding))
        ended += Kill(handle, complete) ? 1 : 0;
    }
  }
  return ended;
}

void TweenSystem::Advance(float scaledDelta, float unscaledDelta) {
  assert(!stepping_ && "TweenSystem::Advance is not re-entrant");
  BusyScope busy(*this);
  stepping_ = true;
  struct Stepping {  // cleared however the step ends, a throwing callback included
    bool& flag;
    ~Stepping() { flag = false; }
  } stepping{stepping_};
  // Tweens made by callbacks during the step land past `count`: they wait a frame.
  const size_t count = order_.size();
  for (size_t i = 0; i < count; ++i) {
    const LiveEntry e = order_[i];
    if (e.sequence) {
      const SequenceHandle handle{e.index, e.generation};
      if (!Continues(handle)) continue;
      SequenceSlot& q = sequences_[handle.index];
      const float dt = q.timing.mode == TimeMode::Real ? unscaledDelta : scaledDelta;
      if (dt <= 0.f || !q.timing.Tick(dt)) continue;
      if (!q.started) Start(q);
      Update(handle, q.timing.Progress());
    } else {
      const TweenHandle handle{e.index, e.generation};
      if (!Continues(handle)) continue;
      TweenSlot& s = tweens_[handle.index];
      if (s.sequence != tween_detail::kNoIndex) continue;  // its sequence drives it
      // No time, no step: a frozen tween neither moves nor reports updates.
      const float dt = s.timing.mode == TimeMode::Real ? unscaledDelta : scaledDelta;
      if (dt <= 0.f || !s.timing.Tick(dt)) continue;
      Update(handle, s.timing.Progress());
    }
  }
}

void TweenSystem::Step(World& world) {
  const Clock& clock = world.GetClock();
  Advance(clock.DeltaTime(), clock.UnscaledDeltaTime());
}

TweenSystem& Tweens(World& world) {
  if (TweenSystem* system = world.GetSystem<TweenSystem>()) return *system;
  TweenSystem& system = world.AddSystem<TweenSystem>();
  world.SetStage(StageSlot::Tweens, &system);
  return system;
}

}  // namespace engine
