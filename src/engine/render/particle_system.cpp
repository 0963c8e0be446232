#include "engine/render/particle_system.h"

#include "engine/world.h"

namespace engine {

void ParticleSystem::Play() {
  playing_ = true;
  time_ = 0;
  ++plays_;
}

void ParticleSystem::Stop() {
  playing_ = false;
}

void ParticleSystem::Update() {
  if (!playing_) return;
  time_ += GetWorld().GetClock().DeltaTime();
  if (!looping && time_ >= startDelay + duration + startLifetime) playing_ = false;
}

}  // namespace engine
