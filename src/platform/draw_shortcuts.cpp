#include "platform/draw_shortcuts.h"

#include <algorithm>
#include <cmath>

#include "gl_api.h"
#include "platform/gpu_mesh.h"
#include "platform/renderer.h"
#include "platform/shaders.h"

namespace platform {

using engine::Mat4;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

namespace {
// A plane's normal in the world: normals go through the inverse transpose.
Vec3 WorldNormal(const Mat4& model, Vec3 normal) {
  return glm::normalize(glm::transpose(glm::inverse(glm::mat3(model))) * normal);
}
Vec3 LookRgb(const engine::Color& c, float k) {
  return Vec3(c.r, c.g, c.b) * k;
}
}  // namespace

bool PlaneFillsView(const Mat4& model, const Mat4& viewProjection) {
  // Mirrored, its face turns away (the renderer culls back faces).
  if (!(glm::determinant(glm::mat3(model)) > 0)) return false;
  const Mat4 fromClip = glm::inverse(viewProjection);
  const Mat4 toLocal = glm::inverse(model);
  const Vec3 origin(model[3]);
  const Vec3 normal = WorldNormal(model, {0, 1, 0});
  // The plane is flat and the view's rectangle convex: when the rays through the
  // view's four corners meet its face inside its edges, every ray between them does.
  for (const Vec2 corner : {Vec2(-1, -1), Vec2(1, -1), Vec2(1, 1), Vec2(-1, 1)}) {
    Vec4 nearPoint = fromClip * Vec4(corner, -1, 1), farPoint = fromClip * Vec4(corner, 1, 1);
    if (nearPoint.w == 0 || farPoint.w == 0) return false;
    const Vec3 a = Vec3(nearPoint) / nearPoint.w, b = Vec3(farPoint) / farPoint.w;
    // The near end on the side the face looks to, the far end beyond it, neither at
    // the plane, where the depth test would decide.
    const float da = glm::dot(normal, a - origin), db = glm::dot(normal, b - origin);
    if (!(da > 0 && db < 0)) return false;
    const float t = da / (da - db);
    if (t < 1e-4f || t > 1 - 1e-4f) return false;
    const Vec3 local(toLocal * Vec4(a + (b - a) * t, 1));
    if (std::abs(local.x) > 0.4999f || std::abs(local.z) > 0.4999f) return false;
  }
  return true;
}

Vec4 PlaneAbove(const Mat4& model) {
  const Vec3 normal = WorldNormal(model, {0, 1, 0});
  // World units: about the depth buffer's own step at the board's distance, where the
  // depth test would have decided by rounding too.
  constexpr float kHair = 1e-4f;
  return {normal, kHair - glm::dot(normal, Vec3(model[3]))};
}

Vec3 FlatLitColour(const Vec4& albedo, const Mat4& model, Vec3 normal, const RenderLook& look) {
  // As the mesh vertex and fragment programs work it out (shaders.cpp).
  const Vec3 n = WorldNormal(model, normal);
  const Vec3 ambient = glm::mix(LookRgb(look.groundAmbient, look.ambient),
                                LookRgb(look.skyAmbient, look.ambient), n.y * 0.5f + 0.5f);
  const Vec3 light = ambient + LookRgb(look.lightColor, look.lightIntensity) *
                                   std::max(glm::dot(n, -glm::normalize(look.lightDirection)), 0.f);
  return glm::min(Vec3(albedo) * light, Vec3(1));
}

void Renderer::FindShortcuts(int width, int height) {
  backdrop_ = {};
  coverCount_ = 0;
  if (!shortcuts_) return;
  // The clear fills the whole drawable: only when the view is all of it.
  if (view_.x == 0 && view_.y == 0 && view_.width == width && view_.height == height) {
    const auto plane = static_cast<unsigned>(engine::MeshShape::Plane);
    for (size_t i = 0; i < opaque_.size(); ++i) {
      const PendingMesh& p = opaque_[i];
      if (p.gpu != plane || p.variant != static_cast<unsigned>(shaders::MeshVariant::Flat) ||
          !PlaneFillsView(p.model, eye_.viewProjection))
        continue;
      backdrop_.index = static_cast<int>(i);
      backdrop_.colour = FlatLitColour(p.color, p.model, {0, 1, 0}, look_);
      backdrop_.clipPlane = PlaneAbove(p.model);
      break;
    }
  }
  // The largest opaque rectangles of the interface, drawn over all of the world.
  const std::vector<QuadVertex>& vertices = batch_->Vertices();
  for (const QuadBatch::Run& run : batch_->Runs()) {
    if (!run.opaque) continue;
    for (size_t q = run.firstQuad; q < run.firstQuad + run.quads; ++q) {
      ScreenBox rect;
      for (int c = 0; c < 4; ++c) rect.Add(Vec2(vertices[q * 4 + c].position));
      if (coverCount_ < kMostCovers) {
        covers_[coverCount_++] = rect;
        continue;
      }
      ScreenBox* smallest = std::min_element(
          covers_, covers_ + kMostCovers,
          [](const ScreenBox& a, const ScreenBox& b) { return a.Area() < b.Area(); });
      if (smallest->Area() < rect.Area()) *smallest = rect;
    }
  }
}

bool Renderer::Hidden(const PendingMesh& mesh) const {
  if (!shortcuts_) return false;
  const Vec2 viewSize(view_.width, view_.height);
  const GpuMesh& gpu = *meshes_[mesh.gpu];
  ScreenBox bounds;
  if (!BoxOnView(eye_.viewProjection * mesh.model, gpu.low, gpu.high, viewSize, bounds))
    return false;
  // A pixel's margin on each side against rounding in the bounds and the rasteriser.
  const Vec2 margin(1);
  if (!bounds.Meets({-margin, viewSize + margin})) return true;
  for (int i = 0; i < coverCount_; ++i)
    if (bounds.Inside({covers_[i].low + margin, covers_[i].high - margin})) return true;
  return false;
}

}  // namespace platform
