#pragma once
// A particle effect: what it emits and whether it is playing. The engine keeps
// the play state and time so headless runs can tell what was shown; a renderer
// simulates and draws the particles themselves.

#include <cstdint>
#include <string>

#include "engine/component.h"
#include "engine/render/color.h"

namespace engine {

class ParticleSystem : public Component {
 public:
  // The look a renderer gives it: "burst", "coins", "impact", "ripple", "reveal", ...
  std::string effect;
  Color color;
  float startDelay = 0;     // seconds from Play to the first particle
  float duration = 1;       // seconds of emission
  float startLifetime = 1;  // seconds each particle lives
  float startSize = 0.2f;   // world units
  float startSpeed = 2;     // units per second
  int burstCount = 10;      // particles at the start of emission
  float rate = 0;           // further particles per second while emitting
  bool looping = false;
  bool playOnEnable = false;

  void Play();
  void Stop();
  bool IsPlaying() const { return playing_; }
  // Scaled seconds since the last Play, delay included.
  float PlayTime() const { return time_; }
  // Rises with every Play, so a drawer can tell a restart from a long play.
  uint32_t PlayCount() const { return plays_; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  bool playing_ = false;
  float time_ = 0;
  uint32_t plays_ = 0;
};

}  // namespace engine
