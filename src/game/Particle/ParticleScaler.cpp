#include "Particle/ParticleScaler.h"

#include <algorithm>
#include <vector>

#include "engine/game_object.h"
#include "engine/transform.h"

void ParticleScaler::LateUpdate() {
  if (!m_System) m_System = Owner().GetComponent<engine::ParticleSystem>();
  if (!m_System) return;
  const engine::Vec3& scale = GetTransform().LocalScale();
  const float s = (scale.x + scale.y + scale.z) / 3.f;
  m_System->startSpeed = s * m_StartSpeed;
  if (m_Limit == 0) m_Limit = std::max(m_System->maxParticles, 1);
  // Most effects are idle most of the time.
  if (m_System->ParticleCount() == 0) return;
  // Sized where they live: no copy out and back, no buffer of the system's maximum.
  if (m_System->ParticleCount() > m_Limit) {
    const std::vector<engine::Particle> kept(m_System->Particles().begin(),
                                             m_System->Particles().begin() + m_Limit);
    m_System->SetParticles(kept, m_Limit);
  }
  for (engine::Particle& p : m_System->Particles()) p.size = s;
}
