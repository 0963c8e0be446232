#pragma once
// The win popup: shown with its fireworks each time the level-cleared channel
// fires; the win sound plays only at the first showing of an activation. Continue
// raises the continue channel; the level controller moves on (the popup stays).

#include "engine/component.h"

namespace engine {
class GameObject;
class UiButton;
}  // namespace engine
class RaiseEventSO;

class UINextLevel : public engine::Component {
 public:
  RaiseEventSO* _showContinuePopupEvent = nullptr;
  RaiseEventSO* _winEventSO = nullptr;
  engine::GameObject* _obj = nullptr;
  engine::GameObject* _particleFireWork = nullptr;
  engine::UiButton* _continueButton = nullptr;
  engine::UiButton* _rewardButton = nullptr;  // no behaviour of its own

  bool isCompleted = false;

  void ShowPopup();
  void MoveToNextLevel();

 protected:
  void OnEnable() override;
  void OnDisable() override;
};
