#include "platform/particle_look.h"

#include <algorithm>

namespace platform {

EffectLook LookOf(std::string_view effect) {
  if (effect == "coins") return {"coin", false, 0};
  if (effect == "impact" || effect == "reveal" || effect == "firework")
    return {"sparkle", false, -0.5f};
  if (effect == "ripple") return {"ring", true, 3};
  if (effect == "smoke" || effect == "moving") return {"soft", false, 1};
  return {"circle", false, -0.6f};  // "burst" and anything unnamed
}

ParticleSprite Appearance(const engine::Particle& p, const EffectLook& look,
                          const engine::Color& color) {
  const float life = p.startLifetime > 0 ? p.startLifetime : 1;
  const float age = std::clamp(1 - p.remainingLifetime / life, 0.f, 1.f);  // 0 new, 1 gone
  ParticleSprite sprite;
  sprite.position = p.position;
  sprite.size = std::max(0.f, p.size * (1 + look.growth * age));
  // Fade out over the last part of the life so bursts pop and then melt away.
  const float fade = age < 0.4f ? 1 : 1 - (age - 0.4f) / 0.6f;
  sprite.color = {color.r, color.g, color.b, color.a * fade};
  return sprite;
}

}  // namespace platform
