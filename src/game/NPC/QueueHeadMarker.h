#pragma once
// A marker over the passenger at the head of the queue, in that passenger's colour,
// so that the player sees which colour the docks must take next. It follows the head
// as the queue moves up and goes when the queue is empty.

#include "engine/component.h"
#include "engine/math.h"

namespace engine {
class GameObject;
class SpriteRenderer;
}  // namespace engine
class GameController;

class QueueHeadMarker : public engine::Component {
 public:
  GameController* _queue = nullptr;
  engine::SpriteRenderer* _marker = nullptr;
  engine::Vec3 _offset{0, 1.4f, 0};  // above the head passenger's feet

 protected:
  void LateUpdate() override;
};
