#include <algorithm>
#include <cassert>
#include <utility>

#include "engine/log.h"
#include "engine/transform.h"
#include "engine/tween/tween_system.h"
#include "engine/world.h"

// The handles' side of the tween engine: what callers set on a tween or sequence
// before and while it runs.
namespace engine {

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
  system_->orderStale_ = true;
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

}  // namespace engine
