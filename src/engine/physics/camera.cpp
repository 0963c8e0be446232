/*
 * Converts between viewport pixels and world space for a perspective view, and finds the camera a
 * world should use. ScreenPointToRay and ScreenToWorldPoint both start from LocalDirection, whose
 * result has depth 1 rather than unit length, so scaling it by a depth lands on the plane at that
 * depth. WorldToScreenPoint runs the same steps backwards, so a change to one side must be
 * mirrored in the other.
 */
#include "engine/physics/camera.h"

#include <cmath>

#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/world.h"

namespace engine {

namespace {
constexpr float kDegToRad = 3.14159265358979323846f / 180.f;

Camera* FindMain(GameObject& object) {
  if (!object.ActiveInHierarchy()) return nullptr;
  // A tagged object without a live camera does not end the search: its children are still tried.
  if (object.CompareTag(physics_defaults::kMainCameraTag))
    for (const auto& component : object.Components())
      if (auto* camera = dynamic_cast<Camera*>(component.get());
          camera && camera->IsActiveAndEnabled())
        return camera;
  for (Transform* child : object.GetTransform().Children())
    if (Camera* camera = FindMain(child->Owner())) return camera;
  return nullptr;
}
}  // namespace

void Camera::SetClipPlanes(float nearClip, float farClip) {
  near_ = nearClip;
  far_ = farClip;
}

// With a 90 degree field and an 800x400 viewport, pixel (800, 200) gives ndc (1, 0) and the vector
// (2, 0, 1).
Vec3 Camera::LocalDirection(const Vec2& screen) const {
  const float tanHalf = std::tan(fieldOfView_ * 0.5f * kDegToRad);
  const float ndcX = 2.f * screen.x / viewport_.x - 1.f;
  const float ndcY = 1.f - 2.f * screen.y / viewport_.y;  // screen y runs down
  return Vec3(ndcX * tanHalf * Aspect(), ndcY * tanHalf, 1.f);
}

Ray Camera::ScreenPointToRay(const Vec2& screen) const {
  const Transform& t = GetTransform();
  const Quat rotation = t.Rotation();
  const Vec3 local = LocalDirection(screen);
  Ray ray;
  ray.origin = t.Position() + rotation * (local * near_);
  ray.direction = glm::normalize(rotation * local);
  return ray;
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
  const Transform& t = GetTransform();
  const Vec3 local = glm::inverse(t.Rotation()) * (world - t.Position());
  const float tanHalf = std::tan(fieldOfView_ * 0.5f * kDegToRad);
  const float ndcX = local.x / (local.z * tanHalf * Aspect());
  const float ndcY = local.y / (local.z * tanHalf);
  return Vec3((ndcX + 1.f) * 0.5f * viewport_.x, (1.f - ndcY) * 0.5f * viewport_.y, local.z);
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
  const Transform& t = GetTransform();
  return t.Position() + t.Rotation() * (LocalDirection(Vec2(screen)) * screen.z);
}

Camera* Camera::Main(World& world) {
  Camera* found = nullptr;
  world.Scenes().ForEachLoadedScene([&](Scene& scene) {
    // Returning leaves only this callback, so scenes visited after a hit must be passed over here.
    if (found) return;
    for (GameObject* root : scene.RootObjects())
      if ((found = FindMain(*root))) return;
  });
  return found;
}

}  // namespace engine
