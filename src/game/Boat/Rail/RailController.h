#pragma once
// A conveyor loop: its boats ride a belt line at a fixed spacing; at the end of
// the belt a boat goes back to the end of the line. The belt pauses for a second
// when one of its boats sets off, and stops while one of them lurches.

#include <vector>

#include "engine/component.h"

namespace engine {
class Collider;
class Transform;
struct Material;
}  // namespace engine
class BoatBehaviour;

class RailController : public engine::Component {
 public:
  engine::Transform* _transformParent = nullptr;
  engine::Material* _railMaterial = nullptr;
  bool _isMoving = false;
  std::vector<BoatBehaviour*> _listOfBoat;
  float _speed = 2.f;
  float _spaceLength = 2.f;

  void RegisterBoatEvents(bool subscribe);
  void MovingAction(BoatBehaviour* boat, bool isMoving);
  void Moving(bool isMoving);
  void RemoveBoat(BoatBehaviour* boat);

  // The end of the belt.
  void OnTriggerEnter(engine::Collider& other) override;

 protected:
  void Start() override { InitialSetup(); }
  void Update() override;
  void OnDisable() override { RegisterBoatEvents(false); }

 private:
  void InitialSetup();
  void SetupBoatPosition(BoatBehaviour& boat, float position);
  void RailMovement();
  engine::Routine StopMovementTemporarily();
};

// Puts boats that enter its volume onto the belt line.
class MoveBoatToRail : public engine::Component {
 public:
  void OnTriggerEnter(engine::Collider& other) override;
};
