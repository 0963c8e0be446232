#pragma once
// A plain popup over a dark backdrop, closed by either of its two buttons.
// Nothing in play raises its channel yet; it is here for the screens to come.

#include "engine/component.h"

namespace engine {
class GameObject;
class UiButton;
}  // namespace engine
class RaiseEventSO;

class UIShowPopup : public engine::Component {
 public:
  RaiseEventSO* _showPopupEvent = nullptr;
  engine::GameObject* _obj = nullptr;
  engine::GameObject* _blackScreen = nullptr;
  engine::UiButton* _coinButton = nullptr;  // no behaviour of its own
  engine::UiButton* _adsButton = nullptr;
  engine::UiButton* _cancelButton = nullptr;

  void ShowPopup();
  void OnClicked();

 protected:
  void OnEnable() override;
  void OnDisable() override;
};
