#pragma once
// How the live particles of an effect are drawn: the engine moves them, this picks
// the sprite, fades them out over their life and lays ripples flat on the water.

#include <string_view>

#include "engine/math.h"
#include "engine/render/color.h"
#include "engine/render/particle_system.h"

namespace platform {

struct EffectLook {
  std::string_view image;  // generated image the particles are drawn with
  bool flat = false;       // lies on the water instead of facing the camera
  float growth = 0;        // how much a particle grows over its life (ripples spread)
};
EffectLook LookOf(std::string_view effect);

struct ParticleSprite {
  engine::Vec3 position{0};
  float size = 0;
  engine::Vec4 color{1};
};

ParticleSprite Appearance(const engine::Particle& particle, const EffectLook& look,
                          const engine::Color& color);

}  // namespace platform
