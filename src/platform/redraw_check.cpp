// Whether a gathered frame would show what the frame last drawn shows: the same
// meshes, images, colours and texts, none moved on screen by redrawFromPixels or more.
// A board at rest then costs the gathering alone.

#include <algorithm>
#include <glm/glm.hpp>

#include "platform/gpu_mesh.h"
#include "platform/renderer.h"
#include "platform/screen_box.h"

namespace platform {

using engine::Mat4;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

namespace {
// Where a world point shows, in view pixels; nothing for a point at or behind the eye.
bool OnScreen(const Mat4& viewProjection, const Vec3& point, Vec2 viewSize, Vec2& pixel) {
  const Vec4 clip = viewProjection * Vec4(point, 1);
  if (clip.w <= 1e-6f) return false;
  pixel = Vec2(clip) / clip.w * 0.5f * viewSize;
  return true;
}

// How far a point moved on screen between two placements; far when it cannot be told.
float Shift(const Mat4& before, const Mat4& after, const Vec3& point, Vec2 viewSize) {
  Vec2 a, b;
  if (!OnScreen(before, point, viewSize, a) || !OnScreen(after, point, viewSize, b)) return 1e9f;
  return glm::length(b - a);
}
}  // namespace

bool Renderer::SameAsPresented(int width, int height) const {
  const Presented& p = presented_;
  if (!p.valid || p.width != width || p.height != height || !(p.view == view_)) return false;
  if (p.opaque.size() != opaque_.size() || p.transparent.size() != transparent_.size() ||
      p.world.size() != worldBatch_->Vertices().size() ||
      p.interface.size() != batch_->Vertices().size() || p.worldRuns != worldBatch_->Runs() ||
      p.interfaceRuns != batch_->Runs())
    return false;
  const float limit = look_.redrawFromPixels;
  const Vec2 viewSize(view_.width, view_.height);
  const bool sameEye = p.viewProjection == eye_.viewProjection;

  // A mesh's points lie inside the box around its shape, so the corners of that box
  // move at least as far on screen as any of them (up to the perspective's bending).
  auto sameMeshes = [&](const std::vector<PendingMesh>& before,
                        const std::vector<PendingMesh>& now) {
    for (size_t i = 0; i < now.size(); ++i) {
      const PendingMesh& a = before[i];
      const PendingMesh& b = now[i];
      if (a.gpu != b.gpu || a.variant != b.variant || a.texture != b.texture ||
          a.color != b.color || a.uvScale != b.uvScale)
        return false;
      if (sameEye && a.model == b.model && a.uvOffset == b.uvOffset) continue;
      if (limit <= 0) return false;
      const GpuMesh& gpu = *meshes_[b.gpu];
      const Mat4 from = p.viewProjection * a.model, to = eye_.viewProjection * b.model;
      Vec2 low(1e9f), high(-1e9f);
      for (int c = 0; c < 8; ++c) {
        const Vec3 corner = BoxCorner(gpu.low, gpu.high, c);
        Vec2 pixel;
        if (Shift(from, to, corner, viewSize) >= limit || !OnScreen(to, corner, viewSize, pixel))
          return false;
        low = glm::min(low, pixel);
        high = glm::max(high, pixel);
      }
      // A sliding texture (a running belt) moves its image across the mesh: by the
      // slide's share of one repeat, of at most the mesh's whole size on screen.
      if (a.uvOffset != b.uvOffset) {
        const Vec2 slide = glm::abs(b.uvOffset - a.uvOffset) / glm::max(glm::abs(b.uvScale), 1e-6f);
        if (std::max(slide.x, slide.y) * glm::length(high - low) >= limit) return false;
      }
    }
    return true;
  };
  if (!sameMeshes(p.opaque, opaque_) || !sameMeshes(p.transparent, transparent_)) return false;

  // Quads: all but their corners must match; the corners may move less than the limit.
  // World quads are placed in the world, interface quads in view pixels.
  auto sameQuads = [&](const std::vector<QuadVertex>& before, const std::vector<QuadVertex>& now,
                       const Mat4* placeBefore, const Mat4* placeNow) {
    for (size_t i = 0; i < now.size(); ++i) {
      const QuadVertex& a = before[i];
      const QuadVertex& b = now[i];
      if (a.uv != b.uv || a.color != b.color || a.shape != b.shape || a.radius != b.radius)
        return false;
      if (a.position == b.position && (!placeBefore || sameEye)) continue;
      if (limit <= 0) return false;
      if (placeBefore) {
        Vec2 pa, pb;
        if (!OnScreen(*placeBefore, a.position, viewSize, pa) ||
            !OnScreen(*placeNow, b.position, viewSize, pb) || glm::length(pb - pa) >= limit)
          return false;
      } else if (glm::length(Vec2(b.position - a.position)) >= limit) {
        return false;
      }
    }
    return true;
  };
  return sameQuads(p.world, worldBatch_->Vertices(), &p.viewProjection, &eye_.viewProjection) &&
         sameQuads(p.interface, batch_->Vertices(), nullptr, nullptr);
}

void Renderer::RememberPresented(int width, int height) {
  Presented& p = presented_;
  p.valid = true;
  p.width = width;
  p.height = height;
  p.view = view_;
  p.viewProjection = eye_.viewProjection;
  // Assignment reuses the lists' room: a steady frame allocates nothing.
  p.opaque = opaque_;
  p.transparent = transparent_;
  p.world = worldBatch_->Vertices();
  p.interface = batch_->Vertices();
  p.worldRuns = worldBatch_->Runs();
  p.interfaceRuns = batch_->Runs();
}

}  // namespace platform
