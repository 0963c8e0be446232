#pragma once
// The first level's pointing hand and message. Each time one of the listed boats
// sets off for a dock the message goes; the hand moves to the anchor of the first
// listed boat still waiting, and is hidden when the last one leaves. It always
// turns towards the camera, tilted at a fixed angle.

#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"

namespace engine {
class GameObject;
class Transform;
class SpriteRenderer;
}  // namespace engine
class BoatBehaviour;

class FirstTutorial : public engine::Component {
 public:
  engine::SpriteRenderer* _sprite = nullptr;
  // The hand's object, which follows the anchors and faces the camera; the sprite
  // may sit on a child of it that stands its image upright. None: the sprite's own.
  engine::Transform* _hand = nullptr;
  engine::GameObject* _messageObject = nullptr;
  std::vector<BoatBehaviour*> _boats;
  std::vector<engine::GameObject*> _pointObjects;  // [i] belongs to _boats[i]
  float _pitch = -60.f;
  float _roll = -30.f;

  // The tutorial map's boats are loaded after the map wakes: these name them, in
  // order, and `_anchorOffset` places each boat's anchor.
  std::vector<std::string> _boatNames;
  engine::Vec3 _anchorOffset{0, 1, 0};

  void ShowTutorial(BoatBehaviour* boat);
  // Lists the named boats with their anchors and connects to them.
  void BindBoats();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;

 private:
  void Connect(BoatBehaviour& boat);
  void Disconnect(BoatBehaviour& boat);
  void AttachHand();
  engine::Transform* Hand() const;
  bool bound_ = false;
};
