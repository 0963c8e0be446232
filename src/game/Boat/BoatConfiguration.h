/*
 * Joins public fields, set from outside, with the methods that act on them. Seats and CurrentSlot
 * drive boarding through MoveOnTheBoat, while Color, _hiddenColor and _typeOfBoat drive the look
 * through ChangeBoatColor. Subscriptions last from OnEnable to OnDisable, so a disabled boat
 * doesn't react to others moving.
 */
#pragma once
// A boat's data: colour, seats and how many are taken, and its kind. It also
// seats passengers, and reveals a hidden boat once the way ahead of it clears.

#include <array>
#include <cstdint>
#include <vector>

#include "Boat/ETypeOfBoat.h"
#include "engine/component.h"
#include "engine/math.h"

namespace engine {
class GameObject;
class MeshRenderer;
class ParticleSystem;
class SpriteRenderer;
class Transform;
struct Sprite;
}  // namespace engine
class BoatBehaviour;
class MovingEventSO;
class NpcConfiguration;
class TargetColorSO;

class BoatConfiguration : public engine::Component {
 public:
  // The boat's true colour, kept even while _hiddenColor is on show.
  TargetColorSO* Color = nullptr;
  // Filled in order from index 0.
  std::vector<engine::Transform*> Seats;
  MovingEventSO* _movingEventSO = nullptr;
  TargetColorSO* _hiddenColor = nullptr;
  engine::SpriteRenderer* _sprite = nullptr;
  const engine::Sprite* _movingSprite = nullptr;
  const engine::Sprite* _hiddenSprite = nullptr;
  engine::GameObject* _hood = nullptr;
  std::vector<engine::MeshRenderer*> _listRenderer;
  engine::GameObject* _blownParticle = nullptr;
  // Index of the next free seat, and so also the number taken; Start sets it to 0.
  int32_t CurrentSlot = 0;
  BoatBehaviour* _boatBehaviour = nullptr;
  ETypeOfBoat _typeOfBoat = ETypeOfBoat::Normal;
  float _timeDelayToShowHiddenBoat = 0.5f;

  ETypeOfBoat TypeOfBoat() const { return _typeOfBoat; }
  // Changes the kind only; the look follows at the next ChangeBoatColor.
  void SetTypeOfBoat(ETypeOfBoat type) { _typeOfBoat = type; }
  int SeatCount() const { return static_cast<int>(Seats.size()); }

  void MoveOnTheBoat(NpcConfiguration* npc, TargetColorSO* color,
                     engine::Transform* firstCheckPoint);
  void ToggleHood(bool isActive);
  void ChangeBoatColor(TargetColorSO* color);
  // Casts into the world at each call and stores nothing.
  bool CanMove();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

 private:
  static std::array<engine::Vec3, 2> CreatePathArray(const engine::Vec3& firstCheckPointPosition,
                                                     const engine::Vec3& seatPosition);
  void MoveNpc(NpcConfiguration* npc, const std::array<engine::Vec3, 2>& pathArray,
               engine::Transform* seat);
  void MovingAction();
  void Move(BoatBehaviour* boat, bool isMoving);
  engine::Routine ChangeTypeOfBoat();
  void RegisterBoatEvents(bool subscribe);
};
