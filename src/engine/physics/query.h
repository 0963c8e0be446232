#pragma once
// What a cast asks and what it finds.

#include <cstdint>
#include <string>

#include "engine/math.h"
#include "engine/physics/defaults.h"

namespace engine {

class Collider;
class GameObject;

struct Ray {
  Vec3 origin{0.f};
  Vec3 direction{0.f, 0.f, 1.f};  // unit length
  Vec3 At(float distance) const { return origin + direction * distance; }
};

// Whether a cast sees trigger volumes. By default it does, as it sees any other
// volume; layers are the scene's way to keep a cast off them.
enum class TriggerQuery { Hit, Ignore };

struct QueryFilter {
  uint32_t layerMask = physics_defaults::kAllLayers;  // bit n: layer n
  TriggerQuery triggers = TriggerQuery::Hit;
  // The caster: no collider on this object or below it is ever hit.
  const GameObject* ignore = nullptr;
};

struct CastHit {
  Collider* collider = nullptr;
  Vec3 point{0.f};       // on the surface of the collider hit
  Vec3 normal{0.f};      // of that surface, pointing back at the cast
  float distance = 0.f;  // how far the ray, or the sphere's centre, travelled

  GameObject& Object() const;
  const std::string& Tag() const;
};

}  // namespace engine
