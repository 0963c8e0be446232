#pragma once
// The message bar: shows a text; a message that does not loop hides itself after
// two seconds of game time, a looping one stays until hidden.

#include <cstdint>
#include <string>

#include "engine/component.h"
#include "engine/routine.h"

namespace engine {
class GameObject;
class UiText;
}  // namespace engine
class DisableMessageEventSO;
class ShowMessageEventSO;

class ToggleUI : public engine::Component {
 public:
  ShowMessageEventSO* _showMessage = nullptr;
  DisableMessageEventSO* _hideMessage = nullptr;
  engine::UiText* _message = nullptr;
  engine::GameObject* _obj = nullptr;
  float _hideSeconds = 2.f;

  void EnableUI(const std::string& message, bool isLooping);
  void ToggleMessage(bool isActive);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Routine HideAfter(uint32_t generation);
  // Bumped by a looping message: the hides already waiting belong to messages it
  // replaced, and must not take it down (the VIP instruction stays while its
  // selection mode is on).
  uint32_t generation_ = 0;
};
