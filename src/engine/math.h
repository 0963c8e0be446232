#pragma once
// Vector and rotation types and the few conventions the game's maths assumes:
// Y is up, a node faces its local +Z, Euler angles are degrees applied Z, then X,
// then Y about the world axes.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline constexpr Vec3 kForward{0.f, 0.f, 1.f};
inline constexpr Vec3 kUp{0.f, 1.f, 0.f};
inline constexpr Vec3 kRight{1.f, 0.f, 0.f};

Quat QuatIdentity();
Quat EulerToQuat(const Vec3& degrees);
// Each angle in [0, 360).
Vec3 QuatToEuler(const Quat& rotation);
// The rotation whose forward is `forward` and whose up leans towards `up`.
Quat LookRotation(const Vec3& forward, const Vec3& up = kUp);

float Distance(const Vec3& a, const Vec3& b);
Vec3 Lerp(const Vec3& a, const Vec3& b, float t);

}  // namespace engine
