#pragma once
// A particle effect: what it emits, whether it is playing, and its live particles.
// The engine emits, ages and moves the particles (so headless runs and the game's
// effect scripts see the same ones a renderer draws); a renderer only draws them.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/render/color.h"

namespace engine {

class GameObject;

// One live particle, in world space.
struct Particle {
  Vec3 position{0.f};
  Vec3 velocity{0.f};
  float size = 0.f;
  float remainingLifetime = 0.f;
  float startLifetime = 0.f;
};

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
  int maxParticles = 1000;  // emission stops while this many are alive
  // Drawn over the user interface, not among the world's things: a win's fireworks
  // over the popup's dimmed backdrop.
  bool overInterface = false;

  void Play();
  void Stop();
  bool IsPlaying() const { return playing_; }
  // Scaled seconds since the last Play, delay included.
  float PlayTime() const { return time_; }
  // Rises with every Play, so a drawer can tell a restart from a long play.
  uint32_t PlayCount() const { return plays_; }

  int ParticleCount() const { return static_cast<int>(particles_.size()); }
  // Copies the live particles into `buffer`, as many as fit; returns how many.
  int GetParticles(std::span<Particle> buffer) const;
  // Replaces the live particles with the first `count` of `particles`.
  void SetParticles(std::span<const Particle> particles, int count);
  // The live particles themselves, for an effect script that changes them in place.
  std::span<Particle> Particles() { return particles_; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void Emit(int count);
  // Ages and moves the live particles by dt, dropping those whose time is up.
  void Simulate(float dt);

  bool playing_ = false;
  float time_ = 0;
  uint32_t plays_ = 0;
  float pendingEmission_ = 0;  // fraction of a particle owed by `rate`
  uint32_t emitted_ = 0;       // spreads successive particles around the up axis
  std::vector<Particle> particles_;
};

// Shows an effect object and plays every particle effect on it and below it.
void PlayEffect(GameObject& effect);

}  // namespace engine
