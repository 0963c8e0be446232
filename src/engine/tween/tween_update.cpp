#include <algorithm>
#include <cassert>
#include <utility>

#include "engine/log.h"
#include "engine/transform.h"
#include "engine/tween/tween_system.h"
#include "engine/world.h"

// Running tweens: starting them on their first frame, stepping time into progress,
// applying the eased value, and ending or killing them without calling into the dead.
namespace engine {
namespace {

constexpr float kTinyStepLength = 1e-6f;
constexpr size_t kPrefetchAhead = 2;

}  // namespace

// ---------------------------------------------------------------------------
// Time-keeping

float TweenSystem::Timing::Progress() const {
  if (duration <= 0.f) return 1.f;
  const double t = (elapsed - delay) / duration;
  if (t >= 1.0) return 1.f;
  return t <= 0.0 ? 0.f : static_cast<float>(t);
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
          glm::length(direction) > kTinyStepLength ? LookRotation(direction, kUp) : s.fromRotation;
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
      if (glm::length(direction) > kTinyStepLength)
        s.node->SetRotation(LookRotation(direction, kUp));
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
  return UpdateLive(handle, t);
}

bool TweenSystem::UpdateLive(TweenHandle handle, float t) {
  // The slot stays put while callbacks run: records never move and are released only
  // once the system is idle.
  TweenSlot& s = tweens_[handle.index];
  if (!s.started) Start(s);
  Apply(s, EaseValue(s.ease, t));
  // Only a value tween's apply runs a callback; the others only set a placement.
  if (s.kind == Kind::Value && !Continues(handle)) return false;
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
  return UpdateLive(handle, t);
}

bool TweenSystem::UpdateLive(SequenceHandle handle, float t) {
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
  if (orderStale_) {
    std::erase_if(order_, [this](const LiveEntry& e) {
      if (e.sequence) return !sequences_.Matches(e.index, e.generation);
      return !tweens_.Matches(e.index, e.generation) ||
             tweens_[e.index].sequence != tween_detail::kNoIndex;
    });
    orderStale_ = false;
  }
  --busy_;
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
    // Records are large and stepped in the order they were made, not as they lie.
    if (i + kPrefetchAhead < order_.size()) {
      const LiveEntry ahead = order_[i + kPrefetchAhead];
      if (ahead.sequence)
        sequences_.Prefetch(ahead.index);
      else
        tweens_.Prefetch(ahead.index);
    }
    const LiveEntry e = order_[i];
    if (e.sequence) {
      const SequenceHandle handle{e.index, e.generation};
      if (!Continues(handle)) continue;
      SequenceSlot& q = sequences_[handle.index];
      const float dt = q.timing.mode == TimeMode::Real ? unscaledDelta : scaledDelta;
      if (dt <= 0.f || !q.timing.Tick(dt)) continue;
      if (!q.started) Start(q);
      UpdateLive(handle, q.timing.Progress());
    } else {
      const TweenHandle handle{e.index, e.generation};
      if (!Continues(handle)) continue;
      TweenSlot& s = tweens_[handle.index];
      if (s.sequence != tween_detail::kNoIndex) continue;  // its sequence drives it
      // No time, no step: a frozen tween neither moves nor reports updates.
      const float dt = s.timing.mode == TimeMode::Real ? unscaledDelta : scaledDelta;
      if (dt <= 0.f || !s.timing.Tick(dt)) continue;
      UpdateLive(handle, s.timing.Progress());
    }
  }
}

}  // namespace engine
