#pragma once
// The primary pointer (mouse button or first touch) as game code reads it in a frame:
// whether it went down or up in this frame, whether it is held, and where it is.
//
// Positions are pixels of the game view with the origin at its top-left corner and y
// growing downwards, the convention Camera::ScreenPointToRay takes. Whoever feeds the
// pointer (the window, a test, a scripted run) queues events between frames; the
// frame's input stage applies them all at once, so every component of a frame sees the
// same pointer. Listeners added with OnFrameInput run right after (the user interface
// dispatches its presses there), still inside the input stage.

#include <functional>
#include <vector>

#include "engine/frame_stage.h"
#include "engine/math.h"

namespace engine {

class World;

class PointerInput : public FrameStage {
 public:
  // Queued for the next input stage, in order.
  void QueuePress(const Vec2& position);
  void QueueRelease(const Vec2& position);
  void QueueMove(const Vec2& position);
  // A press and its release in the same frame: a tap that every reader of the frame sees.
  void QueueTap(const Vec2& position);

  bool PressedThisFrame() const { return pressed_; }
  bool ReleasedThisFrame() const { return released_; }
  bool IsDown() const { return down_; }
  const Vec2& Position() const { return position_; }
  // Where the pointer went down last (a drag starts here).
  const Vec2& PressPosition() const { return pressPosition_; }

  // Pixels of the game view the positions refer to; 0 x 0 until a window says.
  const Vec2& ViewSize() const { return viewSize_; }
  void SetViewSize(const Vec2& pixels) { viewSize_ = pixels; }

  // Runs after the queued events are applied in each input stage.
  void OnFrameInput(std::function<void(World&)> listener);

  // The input stage: applies the queued events and runs the listeners.
  void Step(World& world) override;

 private:
  enum class Kind { Press, Release, Move };
  struct Event {
    Kind kind;
    Vec2 position;
  };
  std::vector<Event> queued_;
  std::vector<std::function<void(World&)>> listeners_;
  bool pressed_ = false;
  bool released_ = false;
  bool down_ = false;
  Vec2 position_{0, 0};
  Vec2 pressPosition_{0, 0};
  Vec2 viewSize_{0, 0};
};

// The world's pointer. Made on first use, when it also becomes the world's input
// stage; a window that pumps its own events wraps it (and calls its Step).
PointerInput& Pointer(World& world);

}  // namespace engine
