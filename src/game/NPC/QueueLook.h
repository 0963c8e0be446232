#pragma once
// How a recolour of the waiting passengers looks (a sort, a shuffle): the rules swap
// colours at once; on screen each recoloured passenger's colour blends into its new
// one over `_seconds`, with a hop, and two passengers that swapped colours and stand
// near each other (up to `_stepFarthest` apart) are drawn stepping into each other's
// places. Drawing only: the passengers' transforms and colours are the rules' own.

#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/render/color.h"

namespace engine {
class MeshRenderer;
}
class GameController;
class NpcConfiguration;
class TargetColorSO;

class QueueLook : public engine::Component {
 public:
  GameController* _queue = nullptr;
  float _seconds = 0.5f;
  float _hop = 0.3f;
  float _stepFarthest = 3.f;

 protected:
  void LateUpdate() override;

 private:
  struct Look {
    engine::Ref<NpcConfiguration> npc;
    TargetColorSO* seen = nullptr;  // the colour last seen
    TargetColorSO* was = nullptr;   // before this frame's change
    engine::Color from, to;
    engine::Vec3 stepFrom{0};  // where it is drawn at the start, from where it stands
    float t = 1;               // 1: at rest
  };
  bool AtRest() const;
  void Begin(Look& look, TargetColorSO* now);
  void Pair(size_t a);
  void Draw(Look& look);
  static void Rest(NpcConfiguration& npc);
  std::vector<Look> looks_, next_;
  std::vector<size_t> changed_;
};
