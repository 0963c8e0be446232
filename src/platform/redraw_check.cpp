// Whether a gathered frame would show what the frame last drawn shows: the same
// meshes, images, colours and texts, none moved on screen by redrawFromPixels or more.
// A board at rest then costs the gathering alone; one whose only changes are idle
// loops is drawn at the look's idleFramesPerSecond.

#include <algorithm>
#include <glm/glm.hpp>
#include <string>
#include <string_view>

#include "engine/game_object.h"
#include "engine/render/renderers.h"
#include "engine/transform.h"
#include "platform/gpu_mesh.h"
#include "platform/renderer.h"
#include "platform/screen_box.h"
#include "platform/texture_cache.h"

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

// How far in the order of depths a mesh is looked for when a neighbour took its place.
constexpr size_t kReorderReach = 16;
}  // namespace

Renderer::Change Renderer::ChangeSincePresented(int width, int height) const {
  const Presented& p = presented_;
  idleLag_ = 0;
  if (!p.valid || p.width != width || p.height != height || !(p.view == view_))
    return Explained(Change::Other, "whole view: nothing kept, or the view changed");
  if (p.opaque.size() != opaque_.size() || p.transparent.size() != transparent_.size())
    return Explained(Change::Other, "meshes came or went");
  if (p.world.size() != worldBatch_->Vertices().size() || p.worldRuns != worldBatch_->Runs())
    return Explained(Change::Other, "world quads came or went, or changed images");
  if (p.interface.size() != batch_->Vertices().size() || p.interfaceRuns != batch_->Runs())
    return Explained(Change::Other, "interface quads came or went, or changed images");
  const float limit = look_.redrawFromPixels;
  const Vec2 viewSize(view_.width, view_.height);
  const bool sameEye = p.viewProjection == eye_.viewProjection;

  // A mesh's points lie inside the box around its shape, so the corners of that box
  // move at least as far on screen as any of them (up to the perspective's bending).
  // How far a mesh moved on screen, at most: far when it cannot be told.
  auto moveOf = [&](const PendingMesh& a, const PendingMesh& b) {
    const GpuMesh& gpu = *meshes_[b.gpu];
    const Mat4 from = p.viewProjection * a.model, to = eye_.viewProjection * b.model;
    Vec2 low(1e9f), high(-1e9f);
    float most = 0;
    for (int c = 0; c < 8; ++c) {
      const Vec3 corner = BoxCorner(gpu.low, gpu.high, c);
      Vec2 pixel;
      if (!OnScreen(to, corner, viewSize, pixel)) return 1e9f;
      most = std::max(most, Shift(from, to, corner, viewSize));
      low = glm::min(low, pixel);
      high = glm::max(high, pixel);
    }
    // A sliding texture (a running belt) moves its image across the mesh: by the
    // slide's share of one repeat, of at most the mesh's whole size on screen.
    if (a.uvOffset != b.uvOffset) {
      const Vec2 slide = glm::abs(b.uvOffset - a.uvOffset) / glm::max(glm::abs(b.uvScale), 1e-6f);
      most = std::max(most, std::max(slide.x, slide.y) * glm::length(high - low));
    }
    return most;
  };
  // Idle loops are a bob over a steady placement and a texture's slide (a running
  // belt): the eye and everything else stay where they were.
  Change change = Change::Nothing;
  // The first idle loop found, and what else changed, when explaining.
  const char *why = nullptr, *whyIdle = nullptr;
  const engine::MeshRenderer *whose = nullptr, *whoseIdle = nullptr;
  auto note = [&](const char* what, const engine::MeshRenderer* mesh) {
    if (!explain_) return;
    const bool idle = std::string_view(what).starts_with("idle loop");
    if (idle && !whyIdle) {
      whyIdle = what;
      whoseIdle = mesh;
    } else if (!idle && !why) {
      why = what;
      whose = mesh;
    }
  };
  auto meshesChange = [&](const std::vector<PendingMesh>& before,
                          const std::vector<PendingMesh>& now) {
    for (size_t i = 0; i < now.size(); ++i) {
      const PendingMesh& b = now[i];
      // A bob up or down can swap neighbours in the order of depths: a mesh is
      // compared with itself as last drawn.
      const PendingMesh* was = &before[i];
      if (was->mesh != b.mesh) {
        was = nullptr;
        for (size_t j = i > kReorderReach ? i - kReorderReach : 0;
             j < std::min(before.size(), i + kReorderReach + 1) && !was; ++j)
          if (before[j].mesh == b.mesh) was = &before[j];
        if (!was) {
          note("a mesh changed places in the order of depths beyond reach", b.mesh);
          return false;
        }
        change = Change::IdleLoops;
        note("idle loop: meshes swapped in the order of depths", b.mesh);
      }
      const PendingMesh& a = *was;
      if (a.gpu != b.gpu || a.variant != b.variant || a.texture != b.texture ||
          a.color != b.color || a.uvScale != b.uvScale) {
        note("a mesh changed its look", b.mesh);
        return false;
      }
      if (sameEye && a.model == b.model && a.uvOffset == b.uvOffset) continue;
      const float moved = moveOf(a, b);
      if (limit > 0 && moved < limit) continue;
      const bool loops = a.model == b.model || (a.rest.idle && a.rest == b.rest);
      if (!sameEye || !loops) {
        note(!sameEye ? "the eye moved"
             : !a.rest.idle || !b.rest.idle
                 ? "a mesh moved (its animation is more than an idle loop)"
             : a.rest.carrier != b.rest.carrier
                 ? "a mesh moved (an idle loop began or ended carrying it)"
                 : "a mesh moved",
             b.mesh);
        return false;
      }
      change = Change::IdleLoops;
      idleLag_ = std::max(idleLag_, moved);
      note(a.model == b.model ? "idle loop: a texture slid"
           : b.rest.carrier   ? "idle loop: carried along (a running belt)"
                              : "idle loop: a bob",
           b.mesh);
    }
    return true;
  };
  if (!meshesChange(p.opaque, opaque_) || !meshesChange(p.transparent, transparent_))
    return Explained(Change::Other, why, whose);

  // Quads: all but their corners must match; the corners may move less than the limit.
  // World quads are placed in the world, interface quads in view pixels.
  size_t quadAt = 0;
  const char* quadWhy = "";
  // `restsBefore` and `restsNow` say where each world quad rests: one moved by idle
  // loops alone (a bobbing boat's marker) is an idle change.
  auto sameQuads = [&](const std::vector<QuadVertex>& before, const std::vector<QuadVertex>& now,
                       const Mat4* placeBefore, const Mat4* placeNow,
                       const std::vector<Rest>* restsBefore, const std::vector<Rest>* restsNow) {
    for (size_t i = 0; i < now.size(); ++i) {
      const QuadVertex& a = before[i];
      const QuadVertex& b = now[i];
      if (a.uv != b.uv || a.color != b.color || a.shape != b.shape || a.radius != b.radius) {
        quadAt = i;
        quadWhy = "changed its look, or quads changed places";
        return false;
      }
      if (a.position == b.position && (!placeBefore || sameEye)) continue;
      quadAt = i;
      quadWhy = "moved";
      float moved = glm::length(Vec2(b.position - a.position));
      if (placeBefore) {
        Vec2 pa, pb;
        moved = OnScreen(*placeBefore, a.position, viewSize, pa) &&
                        OnScreen(*placeNow, b.position, viewSize, pb)
                    ? glm::length(pb - pa)
                    : 1e9f;
      }
      if (limit > 0 && moved < limit) continue;
      if (!restsNow || !sameEye) return false;
      const Rest& ra = (*restsBefore)[i / 4];
      if (!ra.idle || !(ra == (*restsNow)[i / 4])) return false;
      change = Change::IdleLoops;
      idleLag_ = std::max(idleLag_, moved);
      note("idle loop: a world quad moved with its node", nullptr);
    }
    return true;
  };
  if (!sameQuads(p.world, worldBatch_->Vertices(), &p.viewProjection, &eye_.viewProjection,
                 &p.worldRests, &worldRests_))
    return Explained(Change::Other, "a world quad (sprite, world text, particle)", nullptr,
                     &worldBatch_->Vertices()[quadAt], quadWhy);
  if (!sameQuads(p.interface, batch_->Vertices(), nullptr, nullptr, nullptr, nullptr))
    return Explained(Change::Other, "an interface quad", nullptr, &batch_->Vertices()[quadAt],
                     quadWhy);
  return Explained(change, whyIdle, whoseIdle);
}

Renderer::Change Renderer::Explained(Change change, const char* why,
                                     const engine::MeshRenderer* mesh, const QuadVertex* quad,
                                     const char* how) const {
  if (!explain_) return change;
  why_.clear();
  if (change == Change::Nothing) return change;
  why_ = why ? why : "?";
  if (mesh) {
    const engine::Transform& node = mesh->GetTransform();
    why_ += ": ";
    if (node.Parent()) why_ += node.Parent()->Owner().Name() + "/";
    why_ += node.Owner().Name();
  }
  if (quad) {
    // Its image, and where it shows in view pixels (a world quad's at the eye's placement).
    const QuadBatch& batch =
        quad >= worldBatch_->Vertices().data() &&
                quad < worldBatch_->Vertices().data() + worldBatch_->Vertices().size()
            ? *worldBatch_
            : *batch_;
    const auto index = static_cast<size_t>(quad - batch.Vertices().data()) / 4;
    for (const QuadBatch::Run& run : batch.Runs())
      if (index >= run.firstQuad && index < run.firstQuad + run.quads)
        why_ += " (" + std::string(textures_->NameOf(run.texture)) + ")";
    Vec2 at = Vec2(quad->position);
    if (&batch == worldBatch_.get())
      ViewPixel(eye_.viewProjection * Vec4(quad->position, 1), Vec2(view_.width, view_.height), at);
    why_ += std::string(" ") + how + " at " + std::to_string(static_cast<int>(at.x)) + "," +
            std::to_string(static_cast<int>(at.y));
  }
  return change;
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
  p.worldRests = worldRests_;
}

}  // namespace platform
