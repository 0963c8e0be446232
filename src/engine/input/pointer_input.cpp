/*
 * Events wait in a queue until Step folds them, in order, into one pointer state and then calls
 * the listeners. The pressed and released flags last for one Step, while the held state and both
 * positions carry over to the next.
 */
#include "engine/input/pointer_input.h"

#include "engine/world.h"

namespace engine {

void PointerInput::QueuePress(const Vec2& position) {
  queued_.push_back({Kind::Press, position});
}
void PointerInput::QueueRelease(const Vec2& position) {
  queued_.push_back({Kind::Release, position});
}
void PointerInput::QueueMove(const Vec2& position) {
  queued_.push_back({Kind::Move, position});
}
void PointerInput::QueueTap(const Vec2& position) {
  QueuePress(position);
  QueueRelease(position);
}

void PointerInput::OnFrameInput(std::function<void(World&)> listener) {
  listeners_.push_back(std::move(listener));
}

void PointerInput::Step(World& world) {
  pressed_ = false;
  released_ = false;
  for (const Event& e : queued_) {
    position_ = e.position;
    switch (e.kind) {
      case Kind::Press:
        // A second press without a release (a lost release event) still counts.
        pressed_ = true;
        down_ = true;
        pressPosition_ = e.position;
        break;
      case Kind::Release:
        // A release while nothing is held still moves the pointer, but does not count as released
        // this frame.
        if (down_) released_ = true;
        down_ = false;
        break;
      case Kind::Move:
        break;
    }
  }
  // Emptied before the listeners run, so an event that a listener queues waits for the next Step.
  queued_.clear();
  for (const auto& listener : listeners_) listener(world);
}

PointerInput& Pointer(World& world) {
  if (PointerInput* pointer = world.GetSystem<PointerInput>()) return *pointer;
  PointerInput& pointer = world.AddSystem<PointerInput>();
  world.SetStage(StageSlot::Input, &pointer);
  return pointer;
}

}  // namespace engine
