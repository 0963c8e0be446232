#include "Particle/ParticleScaler.h"

#include "engine/game_object.h"
#include "engine/transform.h"

void ParticleScaler::LateUpdate() {
  if (!m_System) m_System = Owner().GetComponent<engine::ParticleSystem>();
  if (!m_System) return;
  const engine::Vec3& scale = GetTransform().LocalScale();
  const float s = (scale.x + scale.y + scale.z) / 3.f;
  m_System->startSpeed = s * m_StartSpeed;
  // Most effects are idle most of the time: nothing to copy out and back. The buffer
  // grows to the most particles there have been to copy, which is seldom the most
  // the effect could hold.
  const int live = m_System->ParticleCount();
  if (live == 0) return;
  if (m_Particles.size() < static_cast<size_t>(live)) m_Particles.resize(static_cast<size_t>(live));
  const int count = m_System->GetParticles(m_Particles);
  for (int i = 0; i < count; ++i) m_Particles[static_cast<size_t>(i)].size = s;
  m_System->SetParticles(m_Particles, count);
}
