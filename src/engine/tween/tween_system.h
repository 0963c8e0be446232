#pragma once
// Tweens: a node's position, heading, scale or a plain value driven over time, with
// an ease, and small sequences of them. One TweenSystem per world, reached through
// Tweens(world); it steps every live tween once a frame, after routines and before
// physics.
//
//   Tweens(world)
//       .MovePath(boat.GetTransform(), points, 2.f, PathKind::CatmullRom)
//       .SetEase(Ease::OutQuad)
//       .SetLookAhead(0.01f)
//       .OnComplete([this] { Arrive(); });
//
// Lifetime rules the game relies on:
// - every tween and sequence is bound to a target object and dies with it, silently:
//   no callback ever runs after the target has been destroyed;
// - a handle is generation-checked: it turns invalid the moment its tween ends
//   (completed, killed, or its target gone), and never matches a later tween;
// - callbacks may start and kill tweens, their own included, at any time;
// - a tween started during the tween step first moves in the next frame.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <vector>

#include "engine/frame_stage.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/tween/ease.h"
#include "engine/tween/path_curve.h"
#include "engine/tween/slot_pool.h"

namespace engine {

class Transform;
class TweenSystem;
class World;

// Scaled time stands still at a time scale of 0; real time goes on (popups that
// must animate while play is frozen).
enum class TimeMode { Scaled, Real };

struct TweenHandle {
  uint32_t index = 0;
  uint32_t generation = 0;  // 0: the null handle
  bool operator==(const TweenHandle&) const = default;
};

struct SequenceHandle {
  uint32_t index = 0;
  uint32_t generation = 0;
  bool operator==(const SequenceHandle&) const = default;
};

struct TweenCapacity {
  size_t tweens = 500;
  size_t sequences = 50;
};

// A view on a tween for setting it up, returned by the TweenSystem's makers. Once the
// tween has ended, every setter does nothing. Settings that shape the start (delay,
// samples) take effect only if given before the tween's first frame.
class Tween {
 public:
  Tween() = default;

  Tween& SetEase(Ease ease);
  Tween& SetDelay(float seconds);
  Tween& SetTimeMode(TimeMode mode);
  // Paths only: turn the node to face the point this fraction of the path's length
  // ahead of it (0, the default, leaves the heading alone).
  Tween& SetLookAhead(float fractionOfLength);
  // Catmull-Rom paths only: how finely the curve is measured (10 by default).
  Tween& SetSamplesPerSegment(int samples);
  // After every update, once the new value has been applied.
  Tween& OnUpdate(std::function<void()> callback);
  // When the tween reaches its end, after the last update; the handle is already
  // invalid by then, so starting a new tween on the same node here is fine.
  Tween& OnComplete(std::function<void()> callback);

  TweenHandle Handle() const { return handle_; }
  operator TweenHandle() const { return handle_; }
  bool IsActive() const;

 private:
  friend class TweenSystem;
  Tween(TweenSystem* system, TweenHandle handle) : system_(system), handle_(handle) {}
  template <class Change>
  Tween& Edit(Change change);
  TweenSystem* system_ = nullptr;
  TweenHandle handle_;
};

// A view on a sequence: parts play one after the other, each starting when the one
// before it has ended. Parts are appended before the sequence's first frame.
class Sequence {
 public:
  Sequence() = default;

  // Takes over a tween that has not started yet; from now on the sequence drives it.
  Sequence& Append(TweenHandle tween);
  Sequence& AppendInterval(float seconds);
  Sequence& AppendCallback(std::function<void()> callback);
  Sequence& SetDelay(float seconds);
  // The sequence's time mode is that of all its parts.
  Sequence& SetTimeMode(TimeMode mode);
  Sequence& OnComplete(std::function<void()> callback);

  SequenceHandle Handle() const { return handle_; }
  operator SequenceHandle() const { return handle_; }
  bool IsActive() const;

 private:
  friend class TweenSystem;
  Sequence(TweenSystem* system, SequenceHandle handle) : system_(system), handle_(handle) {}
  template <class Change>
  Sequence& Edit(Change change);
  template <class Fill>
  Sequence& AddPart(Fill fill);
  TweenSystem* system_ = nullptr;
  SequenceHandle handle_;
};

class TweenSystem final : public FrameStage {
 public:
  explicit TweenSystem(TweenCapacity capacity = {});
  ~TweenSystem() override;
  TweenSystem(const TweenSystem&) = delete;
  TweenSystem& operator=(const TweenSystem&) = delete;

  // Room made ahead of time so that play never allocates; more is made if needed.
  void SetCapacity(TweenCapacity capacity);
  size_t TweenCapacityNow() const { return tweens_.Capacity(); }
  size_t SequenceCapacityNow() const { return sequences_.Capacity(); }
  size_t ActiveTweens() const { return tweens_.Used() - releaseTweens_.size(); }
  size_t ActiveSequences() const { return sequences_.Used() - releaseSequences_.size(); }

  // World position to `target`, from wherever the node is when the tween starts.
  Tween MoveTo(Transform& node, const Vec3& target, float duration);
  // World position along the path that begins at the node's position when the tween
  // starts and runs through `points`, at an even pace along its length.
  Tween MovePath(Transform& node, std::span<const Vec3> points, float duration,
                 PathKind kind = PathKind::Linear);
  Tween MovePath(Transform& node, std::initializer_list<Vec3> points, float duration,
                 PathKind kind = PathKind::Linear);
  // World rotation turned (shortest way) until the node faces `point`, Y up.
  Tween LookAt(Transform& node, const Vec3& point, float duration);
  Tween ScaleTo(Transform& node, const Vec3& localScale, float duration);
  // A float from `from` to `to`, handed to `onValue` every update.
  Tween Value(const Object& target, float from, float to, float duration,
              std::function<void(float)> onValue);
  Sequence MakeSequence(const Object& target);

  bool IsActive(TweenHandle tween) const;
  bool IsActive(SequenceHandle sequence) const;
  // Ends a tween at once. With `complete` it first jumps to its end and runs its
  // update and completion callbacks; without, no callback runs. False if it had
  // already ended.
  bool Kill(TweenHandle tween, bool complete = false);
  // Completing a sequence plays out its remaining parts in order at once.
  bool Kill(SequenceHandle sequence, bool complete = false);
  // Every tween and sequence bound to `target`; returns how many ended.
  int KillAll(const Object& target, bool complete = false);

  // One step: scaled tweens by `scaledDelta`, real-time ones by `unscaledDelta`.
  void Advance(float scaledDelta, float unscaledDelta);
  // The frame's tween stage: Advance by the clock's deltas.
  void Step(World& world) override;

 private:
  friend class Tween;
  friend class Sequence;

  enum class Kind : uint8_t { Move, Path, LookAt, Scale, Value };

  // Time-keeping only: elapsed time in, normalised time out. Easing and applying
  // are the update's business.
  struct Timing {
    float delay = 0.f;
    float duration = 0.f;
    double elapsed = 0.0;
    TimeMode mode = TimeMode::Scaled;
    // Adds dt; true once the delay is over.
    bool Tick(float dt) {
      elapsed += dt;
      return elapsed >= delay;
    }
    // Normalised time in [0, 1] since the delay ended.
    float Progress() const;
  };

  struct Binding {
    std::shared_ptr<detail::Life> life;
    const Object* target = nullptr;
    bool Alive() const { return life && life->object; }
  };

  struct TweenSlot {
    Kind kind = Kind::Move;
    bool started = false;
    bool completing = false;  // being completed by Kill: a second completion is a no-op
    Ease ease = Ease::Linear;
    Timing timing;
    Binding binding;
    Transform* node = nullptr;                   // valid while the binding is alive
    uint32_t sequence = tween_detail::kNoIndex;  // the sequence driving it, if any
    Vec3 from{0.f};
    Vec3 to{0.f};
    Quat fromRotation{1.f, 0.f, 0.f, 0.f};
    Quat toRotation{1.f, 0.f, 0.f, 0.f};
    PathKind pathKind = PathKind::Linear;
    int samples = PathCurve::kDefaultSamplesPerSegment;
    float lookAhead = 0.f;
    std::vector<Vec3> waypoints;
    PathCurve curve;
    std::function<void(float)> onValue;
    std::function<void()> onUpdate;
    std::function<void()> onComplete;
  };

  struct SequencePart {
    enum class Kind : uint8_t { Tween, Interval, Callback };
    Kind kind = Kind::Interval;
    TweenHandle tween;
    float start = 0.f;  // laid out when the sequence starts
    float span = 0.f;
    std::function<void()> callback;
  };

  struct SequenceSlot {
    bool started = false;
    bool completing = false;
    Timing timing;
    Binding binding;
    std::vector<SequencePart> parts;
    size_t cursor = 0;  // first part not yet finished
    std::function<void()> onComplete;
  };

  // A top-level tween or sequence, in the order they were made (the order they are
  // stepped in, so of two tweens on one node the newer one has the last word).
  struct LiveEntry {
    uint32_t index;
    uint32_t generation;
    bool sequence;
  };

  // Callbacks may run while the system is busy; records that end meanwhile are
  // released only once it is idle again, so nothing is freed under a running callback.
  class BusyScope {
   public:
    explicit BusyScope(TweenSystem& system) : system_(system) { ++system_.busy_; }
    ~BusyScope() {
      if (--system_.busy_ == 0) system_.Flush();
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

   private:
    TweenSystem& system_;
  };

  TweenSlot* Find(TweenHandle handle);
  const TweenSlot* Find(TweenHandle handle) const;
  SequenceSlot* Find(SequenceHandle handle);
  const SequenceSlot* Find(SequenceHandle handle) const;

  Tween Make(Kind kind, const Object& target, Transform* node, float duration);
  void Start(TweenSlot& slot);
  void Start(SequenceSlot& slot);
  void Apply(TweenSlot& slot, float eased);
  // Applies the tween at normalised time t and runs its callbacks, ending it at 1.
  // False once it has ended (here or in one of its callbacks).
  bool Update(TweenHandle handle, float t);
  bool Update(SequenceHandle handle, float t);
  // The same for a handle just found to continue (the frame's step has checked it).
  bool UpdateLive(TweenHandle handle, float t);
  bool UpdateLive(SequenceHandle handle, float t);
  // Ends the record; its callbacks are kept until the release so a running one survives.
  void End(TweenHandle handle);
  void End(SequenceHandle handle);
  void EndSilently(SequenceHandle handle);
  void Flush();
  void Reserve();
  // Still running and still bound to a live target; ends it silently if the target died.
  bool Continues(TweenHandle handle);
  bool Continues(SequenceHandle handle);

  tween_detail::SlotPool<TweenSlot> tweens_;
  tween_detail::SlotPool<SequenceSlot> sequences_;
  std::vector<LiveEntry> order_;
  bool orderStale_ = false;  // an entry of order_ ended or joined a sequence since the last flush
  std::vector<uint32_t> releaseTweens_;  // ended while busy
  std::vector<uint32_t> releaseSequences_;
  size_t preparedSequences_ = 0;  // sequence records whose part lists have room already
  int busy_ = 0;
  bool stepping_ = false;
};

// The world's tween system, made and installed in the frame's tween stage on first use.
TweenSystem& Tweens(World& world);

}  // namespace engine
