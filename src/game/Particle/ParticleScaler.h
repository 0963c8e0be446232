#pragma once
// Keeps an effect's look when the effect is scaled in the scene: every frame,
// after all other steps, its particles' size and start speed follow the average
// scale of the effect's own transform.

#include "engine/component.h"
#include "engine/render/particle_system.h"

class ParticleScaler : public engine::Component {
 public:
  engine::ParticleSystem* m_System = nullptr;  // found on the same object on first use
  int m_Limit = 0;           // the most particles it keeps: the system's maximum at first use
  float m_Size = 1.f;        // kept for the scene data; no rule reads it
  float m_StartSpeed = 1.f;  // start speed at scale 1

 protected:
  void LateUpdate() override;
};
