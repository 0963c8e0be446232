#pragma once
// A basement keeps a line of boats out of sight and puts one on the water at a
// time: the next comes out as soon as the one outside sets off for a dock. Its
// body shows the next boat's colour, its figure how many are still inside.

#include <vector>

#include "engine/component.h"

namespace engine {
class GameObject;
class MeshRenderer;
class TextMesh;
class Transform;
}  // namespace engine
class BoatBehaviour;
class TargetColorSO;

class BasementController : public engine::Component {
 public:
  engine::Transform* _transformParent = nullptr;
  engine::Transform* _destination = nullptr;
  engine::GameObject* _slotObj = nullptr;
  engine::MeshRenderer* _meshRenderer = nullptr;
  engine::TextMesh* _amount = nullptr;
  TargetColorSO* _defaultColor = nullptr;
  std::vector<BoatBehaviour*> _listOfBoat;
  float _timeDuration = 0.5f;

  void RegisterEvents(bool state) { RegisterBoatEvents(state); }
  void MoveToDestination(BoatBehaviour* boat, bool isMoving);

 protected:
  void Start() override { InitialSetup(); }
  void OnDisable() override { RegisterBoatEvents(false); }

 private:
  void RegisterBoatEvents(bool subscribe);
  void InitialSetup();
  void SetupBoatPosition(BoatBehaviour& boat);
  void MoveBoatToFirstPoint(BoatBehaviour& boat);
  void GetNextBoatColor();
  void SetAmountOfSlot();
};
