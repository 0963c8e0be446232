#include "Particle/ParticleScaler.h"

#include <algorithm>

#include "engine/game_object.h"
#include "engine/transform.h"

void ParticleScaler::LateUpdate() {
  if (!m_System) m_System = Owner().GetComponent<engine::ParticleSystem>();
  if (!m_System) return;
  const engine::Vec3& scale = GetTransform().LocalScale();
  const float s = (scale.x + scale.y + scale.z) / 3.f;
  m_System->startSpeed = s * m_StartSpeed;
  // Most effects are idle most of the time: nothing to copy out and back, and many
  // never play at all, so the buffer is made only once there is something to copy.
  if (m_System->ParticleCount() == 0) return;
  if (m_Particles.empty())
    m_Particles.resize(static_cast<size_t>(std::max(m_System->maxParticles, 1)));
  const int count = m_System->GetParticles(m_Particles);
  for (int i = 0; i < count; ++i) m_Particles[static_cast<size_t>(i)].size = s;
  m_System->SetParticles(m_Particles, count);
}
