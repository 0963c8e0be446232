/*
 * Runs particle effects on the world's scaled clock. Each Update first ages and moves the live
 * particles, then, while playing, works out how many the frame owes from bursts and from the
 * steady rate, and hands that number to Emit. Play restarts this timing but leaves live particles
 * in the air.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/game_object.h"
#include "engine/transform.h"
#include "engine/world.h"

namespace engine {

namespace {
// Successive particles leave this far apart around the up axis, so a burst fans
// out evenly without drawing on the game's random source.
constexpr float kGoldenAngle = 2.39996323f;
constexpr float kConeHalfAngle = 0.5f;  // radians off the up axis
}  // namespace

void ParticleSystem::Play() {
  playing_ = true;
  time_ = 0;
  pendingEmission_ = 0;
  ++plays_;
}

// Only emission ends; Update goes on simulating the particles already out.
void ParticleSystem::Stop() {
  playing_ = false;
}

void ParticleSystem::Update() {
  const float dt = GetWorld().GetClock().DeltaTime();
  // Runs before emission, so new particles are not aged in the frame that makes them, and before
  // the playing check, so a stopped effect can fade out.
  Simulate(dt);
  if (!playing_) return;
  // Emission clock: 0 when the delay is over.
  const float from = time_ - startDelay;
  time_ += dt;
  const float to = time_ - startDelay;
  if (to > 0) {
    int bursts = 0;
    if (looping && duration > 0) {
      // Cycle starts k * duration with from <= k * duration < to.
      const float first = std::max(0.f, std::ceil(from / duration));
      // With duration 1, a frame from 0.99 to 1.01 has first = 1 and counts one burst; the next
      // frame has first = 2 and counts none. A frame longer than the duration can count several.
      for (float k = first; k * duration < to; k += 1) ++bursts;
    } else if (from <= 0) {
      // The frame in which the delay runs out is the one where from <= 0 < to, so a Play bursts
      // once.
      bursts = 1;
    }
    const float end = looping ? to : std::min(to, duration);
    // Clips the frame to the emitting time: from -0.01 to 0.02 counts 0.02 s.
    const float emitting = std::max(0.f, end - std::max(from, 0.f));
    pendingEmission_ += emitting * rate;
    const int streamed = static_cast<int>(pendingEmission_);
    // Carries the fraction over: at rate 30 and 0.02 s frames, 0.6 is owed, then 1.2, which emits
    // one and keeps 0.2.
    pendingEmission_ -= static_cast<float>(streamed);
    Emit(bursts * burstCount + streamed);
  }
  // An effect counts as playing until its last particles have had time to die.
  if (!looping && time_ >= startDelay + duration + startLifetime) playing_ = false;
}

void ParticleSystem::Emit(int count) {
  const Transform& t = GetTransform();
  const Vec3 origin = t.Position();
  const Vec3 up = t.Up(), right = t.Right(), forward = t.Forward();
  // Particles over the limit are dropped, not owed to a later frame.
  for (int i = 0; i < count && ParticleCount() < maxParticles; ++i) {
    const float around = kGoldenAngle * static_cast<float>(emitted_++);
    const Vec3 side = right * std::cos(around) + forward * std::sin(around);
    const Vec3 direction = up * std::cos(kConeHalfAngle) + side * std::sin(kConeHalfAngle);
    particles_.push_back({origin, direction * startSpeed, startSize, startLifetime, startLifetime});
  }
}

void ParticleSystem::Simulate(float dt) {
  if (dt <= 0) return;
  std::erase_if(particles_, [dt](Particle& p) {
    p.remainingLifetime -= dt;
    p.position += p.velocity * dt;
    return p.remainingLifetime <= 0;
  });
}

int ParticleSystem::GetParticles(std::span<Particle> buffer) const {
  const size_t n = std::min(buffer.size(), particles_.size());
  std::copy_n(particles_.begin(), n, buffer.begin());
  return static_cast<int>(n);
}

void ParticleSystem::SetParticles(std::span<const Particle> particles, int count) {
  // A negative count must become 0 before the cast, or it would turn into a huge size.
  const size_t n = std::min(particles.size(), static_cast<size_t>(std::max(count, 0)));
  particles_.assign(particles.begin(), particles.begin() + static_cast<std::ptrdiff_t>(n));
}

void PlayEffect(GameObject& effect) {
  effect.SetActive(true);
  for (ParticleSystem* particle : effect.GetComponentsInChildren<ParticleSystem>())
    particle->Play();
}

}  // namespace engine
