#include "NPC/Emoji/EmojiBehaviour.h"

#include <cmath>

#include "engine/game_object.h"
#include "engine/math.h"
#include "engine/physics/camera.h"
#include "engine/render/renderers.h"
#include "engine/transform.h"
#include "engine/world.h"

namespace {
// The bubble leans back towards a camera that looks down on the harbour.
constexpr float kBubblePitch = -60.f;
constexpr float kMinDirectionSquared = 1e-10f;
}  // namespace

engine::Routine EmojiBehaviour::ShowEmoji(bool isOnBoat) {
  const std::vector<const engine::Sprite*>& set = isOnBoat ? _onBoatSprites : _waitingSprites;
  // An empty set is a content fault; showing an empty bubble would be worse than none.
  if (!_sprite || set.empty()) co_return;
  ToggleEmoji(true);
  const int index = GetWorld().GetRandom().Range(0, static_cast<int>(set.size()));
  _sprite->SetSprite(set[static_cast<size_t>(index)]);
  co_await engine::WaitForSeconds{_timeDuration};
  ToggleEmoji(false);
}

void EmojiBehaviour::ToggleEmoji(bool toggle) {
  if (!_sprite) return;
  _sprite->Owner().SetActive(toggle);
  // A hidden bubble is not turned, so it turns as it shows, before it is drawn.
  if (toggle) TurnToCamera();
}

void EmojiBehaviour::Update() {
  // Most passengers' bubbles are hidden most of the time, and nobody sees their turn.
  if (!_sprite) return;
  if (_sprite != _bubbleOf) {
    _bubbleOf = _sprite;
    _bubble = &_sprite->Owner();
  }
  if (_bubble->ActiveInHierarchy()) TurnToCamera();
}

void EmojiBehaviour::TurnToCamera() {
  if (!_camera || !_camera->IsActiveAndEnabled()) _camera = engine::Camera::Main(GetWorld());
  engine::Camera* camera = _camera.Get();
  if (!camera) return;
  engine::Transform& bubble = _sprite->GetTransform();
  const engine::Vec3 from = bubble.Position();
  const engine::Vec3 to = camera->GetTransform().Position();
  const engine::Vec3 direction(to.x - from.x, 0.f, to.z - from.z);
  if (glm::dot(direction, direction) < kMinDirectionSquared) return;
  if (direction == _turnedFor && bubble.Rotation() == _turn) return;
  // The way is level, so the turn is a heading alone: no roll, and no pitch but the lean.
  float heading = glm::degrees(std::atan2(direction.x, direction.z));
  if (heading < 0.f) heading += 360.f;
  bubble.SetEulerAngles({kBubblePitch, heading, 0.f});
  _turnedFor = direction;
  _turn = bubble.Rotation();
}
