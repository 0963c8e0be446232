#pragma once
// The booster bar: every use greys out and locks all its buttons for three
// seconds of game time. Each use's lock ends three seconds after that use; a
// later use does not stretch a lock already running.

#include <vector>

#include "engine/component.h"
#include "engine/render/color.h"
#include "engine/routine.h"

namespace engine {
class GameObject;
class UiButton;
}  // namespace engine
class ShowBoosterEvent;

class UIBooster : public engine::Component {
 public:
  ShowBoosterEvent* _eventSO = nullptr;
  std::vector<engine::UiButton*> _buttons;
  engine::Color _activeColor;
  engine::Color _disableColor;
  engine::GameObject* _obj = nullptr;
  float _lockSeconds = 3.f;

  void OnEventTriggered();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Routine Lock();
};
