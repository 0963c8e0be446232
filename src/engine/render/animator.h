#pragma once
// An animator: named states (one clip each), boolean/float parameters and
// triggers. The engine keeps the state and its time; a renderer turns the state
// and parameters into motion. A trigger bound to a state plays it once, then the
// animator falls back to the default state.

#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"

namespace engine {

struct AnimationClip {
  std::string name;
  float length = 1;  // seconds
  bool loop = true;
};

struct AnimatorController {
  std::vector<AnimationClip> clips;  // one state per clip, named like it
  std::string defaultState;
  struct TriggerState {
    std::string trigger;
    std::string state;
  };
  std::vector<TriggerState> triggers;
};

class Animator : public Component {
 public:
  // The controller must outlive the animator, its clips unchanged.
  void SetController(const AnimatorController* controller);
  const AnimatorController* Controller() const { return controller_; }
  // The controller's clips; empty without a controller.
  const std::vector<AnimationClip>& Clips() const;

  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name) const;
  void SetTrigger(std::string_view name);
  // How many times a trigger has fired since the animator was made (renderers and
  // tests read this; it never resets).
  int TriggerCount(std::string_view name) const;

  // Plays `state` from `normalizedTime` (0 start, 1 end). Layers other than 0 are
  // not kept apart. Unknown states are ignored and return false.
  bool Play(std::string_view state, int layer = 0, float normalizedTime = 0);
  const std::string& CurrentState() const { return state_; }
  float NormalizedTime() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  struct Parameter {
    std::string name;
    float value = 0;
    int triggers = 0;
  };
  Parameter& Find(std::string_view name);
  const Parameter* Get(std::string_view name) const;
  const AnimationClip* Clip(std::string_view state) const;

  const AnimatorController* controller_ = nullptr;
  std::vector<Parameter> parameters_;
  std::string state_;
  float time_ = 0;  // seconds into the current state's clip
  // The current state's clip, found when the state changes (a controller's clips stay
  // as they are once it is set), or null for a state without one.
  const AnimationClip* clip_ = nullptr;
};

}  // namespace engine
