#pragma once
// The level title, written once when the level scene starts, from the stored
// progress counter (also when a counter past the last level file plays a random one).

#include "engine/component.h"

namespace engine {
class UiText;
}

class UITitle : public engine::Component {
 public:
  engine::UiText* _level = nullptr;

 protected:
  void Start() override;
};
