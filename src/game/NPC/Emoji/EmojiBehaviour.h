#pragma once
// The emoji bubble above one passenger: shown for a short while with a sprite
// drawn from the waiting set or the on-board set, and kept turned to the camera
// while it shows.
// The queue decides when a bubble shows and on whom; boarding hides it.

#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/routine.h"

namespace engine {
class Camera;
class GameObject;
class SpriteRenderer;
struct Sprite;
}  // namespace engine

class EmojiBehaviour : public engine::Component {
 public:
  std::vector<const engine::Sprite*> _waitingSprites;
  std::vector<const engine::Sprite*> _onBoatSprites;
  engine::SpriteRenderer* _sprite = nullptr;  // the bubble; its object is shown and hidden
  float _timeDuration = 2.f;                  // seconds a bubble stays up

  // One bubble for _timeDuration seconds; the caller starts it on this component
  // (emoji.StartRoutine(emoji.ShowEmoji(false))), so it ends with the passenger.
  engine::Routine ShowEmoji(bool isOnBoat);
  void ToggleEmoji(bool toggle);

 protected:
  void Update() override;

 private:
  void TurnToCamera();

  // Every shown bubble turns every frame: the camera is looked up once, not searched
  // for a few hundred times a frame.
  engine::Ref<engine::Camera> _camera;
  // The bubble's object, kept for the sprite it was read from: every passenger asks
  // each frame whether its bubble shows, and most never do.
  const engine::SpriteRenderer* _bubbleOf = nullptr;
  const engine::GameObject* _bubble = nullptr;
  // The way to the camera the bubble was last turned for, and the turn it got: while
  // neither the way nor the bubble's turn changed, there is nothing to do.
  engine::Vec3 _turnedFor{0.f};
  engine::Quat _turn{1.f, 0.f, 0.f, 0.f};
};
