#pragma once
// The out-of-space popup (the level is lost). Its restart button is wired by the
// scene to the level controller's retry.

#include "engine/component.h"

namespace engine {
class GameObject;
class UiButton;
}  // namespace engine
class RaiseEventSO;

class UIOutOfSlot : public engine::Component {
 public:
  RaiseEventSO* _showPopupLoseEvent = nullptr;
  RaiseEventSO* _loseEvent = nullptr;  // no role in the popup
  engine::GameObject* _obj = nullptr;
  engine::UiButton* _restartButton = nullptr;

  void ShowPopup();

 protected:
  void OnEnable() override;
  void OnDisable() override;
};
