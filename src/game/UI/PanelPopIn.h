#pragma once
// A panel that grows from a smaller size each time it is shown, in real time so
// that it also plays while the game stands still.

#include "engine/component.h"

class PanelPopIn : public engine::Component {
 public:
  float _fromScale = 0.6f;
  float _seconds = 0.25f;

 protected:
  void OnEnable() override;
};
