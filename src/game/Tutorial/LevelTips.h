#pragma once
// Offers the level's one-time tips once its board is built: a hint for each new kind
// of boat the board shows (a hidden boat, a basement, a rail), pointing at the first
// one, then, from `_boosterFromLevel` on, each booster's description.

#include <string>
#include <vector>

#include "engine/component.h"

namespace engine {
class GameObject;
}
class TipBar;

class LevelTips : public engine::Component {
 public:
  struct Line {
    std::string name, text;
  };
  TipBar* _tips = nullptr;
  engine::GameObject* _board = nullptr;  // what the level file builds goes under it
  Line _hiddenHint, _basementHint, _railHint;
  std::vector<Line> _boosterTips;
  int _boosterFromLevel = 2;

 protected:
  void Update() override;

 private:
  bool offered_ = false;
};
