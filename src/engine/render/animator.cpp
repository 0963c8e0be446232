/*
 * Keeps a small state machine in which a state is a clip of the controller and time runs in
 * seconds. Play is the way into a state by name: SetTrigger uses it for bound triggers, and Update
 * uses it to fall back to the default. Parameters live in a separate list, made on first write,
 * and do not themselves change the state.
 */
#include "engine/render/animator.h"

#include <cmath>

#include "engine/world.h"

namespace engine {

// Parameters and trigger counts survive a change of controller; the state, clip and time start
// over. A default state without a clip leaves clip_ null, and Update then does nothing.
void Animator::SetController(const AnimatorController* controller) {
  controller_ = controller;
  state_ = controller ? controller->defaultState : std::string();
  clip_ = Clip(state_);
  time_ = 0;
}

const std::vector<AnimationClip>& Animator::Clips() const {
  static const std::vector<AnimationClip> none;
  return controller_ ? controller_->clips : none;
}

// Adds a missing parameter at value 0. The reference is good only until the next Find, which may
// grow the vector.
Animator::Parameter& Animator::Find(std::string_view name) {
  for (Parameter& p : parameters_)
    if (p.name == name) return p;
  parameters_.push_back({std::string(name)});
  return parameters_.back();
}

const Animator::Parameter* Animator::Get(std::string_view name) const {
  for (const Parameter& p : parameters_)
    if (p.name == name) return &p;
  return nullptr;
}

void Animator::SetBool(std::string_view name, bool value) {
  Find(name).value = value ? 1.f : 0.f;
}
bool Animator::GetBool(std::string_view name) const {
  const Parameter* p = Get(name);
  return p && p->value != 0;
}
void Animator::SetFloat(std::string_view name, float value) {
  Find(name).value = value;
}
float Animator::GetFloat(std::string_view name) const {
  const Parameter* p = Get(name);
  return p ? p->value : 0.f;
}

void Animator::SetTrigger(std::string_view name) {
  // Counted before the controller is looked at, so a trigger without a binding or controller still
  // shows in TriggerCount.
  ++Find(name).triggers;
  if (!controller_) return;
  for (const auto& binding : controller_->triggers)
    if (binding.trigger == name) Play(binding.state);
}

int Animator::TriggerCount(std::string_view name) const {
  const Parameter* p = Get(name);
  return p ? p->triggers : 0;
}

const AnimationClip* Animator::Clip(std::string_view state) const {
  for (const AnimationClip& clip : Clips())
    if (clip.name == state) return &clip;
  return nullptr;
}

bool Animator::Play(std::string_view state, int /*layer*/, float normalizedTime) {
  const AnimationClip* clip = Clip(state);
  if (!clip) return false;
  state_ = clip->name;
  clip_ = clip;
  time_ = normalizedTime * clip->length;
  return true;
}

float Animator::NormalizedTime() const {
  const AnimationClip* clip = clip_;
  // A clip without length has no progress to report, and dividing by it must be avoided.
  if (!clip || clip->length <= 0) return 0;
  return time_ / clip->length;
}

void Animator::Update() {
  const AnimationClip* clip = clip_;
  if (!clip) return;
  time_ += GetWorld().GetClock().DeltaTime();
  // A clip of zero length never ends, and this also keeps the zero away from fmod below.
  if (time_ < clip->length || clip->length <= 0) return;
  if (clip->loop) {
    // Keeps the overshoot so loops do not drift: 1.25 s in a 1 s clip goes on at 0.25.
    time_ = std::fmod(time_, clip->length);
  } else if (controller_ && state_ != controller_->defaultState) {
    Play(controller_->defaultState);
  } else {
    // The default state has nothing to fall back to, so it holds its last moment.
    time_ = clip->length;
  }
}

}  // namespace engine
