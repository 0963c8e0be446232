// Drawing a changed frame again only where it changed. The picture is kept in a
// framebuffer of our own (KeptPicture); when the changes of a frame against the one
// last drawn lie in a few small boxes of the view, each box is cleared and drawn
// again under a scissor, with only the draws whose bounds on screen meet it (so the
// software rasteriser neither bins nor shades the rest), and the rest of the picture
// stays as it was.
//
// The picture stays one that a whole redraw would give: every mesh and quad on it
// shows whole as it was last drawn. Something that moved by less than
// redrawFromPixels is left as it was drawn, in the boxes too (its move adds up
// against that, as whether to draw at all does), so it needs no box of its own.

#include <algorithm>
#include <cmath>

#include "gl_api.h"
#include "platform/gpu_mesh.h"
#include "platform/kept_picture.h"
#include "platform/renderer.h"

namespace platform {

using engine::Mat4;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

namespace {
// A mesh lies inside the box around its shape, so on screen (seen from ahead) inside
// the box around that box's corners. False when a corner is at or behind the eye.
bool MeshBounds(const Mat4& toClip, const GpuMesh& gpu, Vec2 viewSize, ScreenBox& box) {
  return BoxOnView(toClip, gpu.low, gpu.high, viewSize, box);
}

// A quad's corners, placed in the world (`toClip`) or already in view pixels (null).
bool QuadBounds(const QuadVertex* corners, const Mat4* toClip, Vec2 viewSize, ScreenBox& box) {
  box = {};
  for (int c = 0; c < 4; ++c) {
    Vec2 pixel = Vec2(corners[c].position);
    if (toClip && !ViewPixel(*toClip * Vec4(corners[c].position, 1), viewSize, pixel)) return false;
    box.Add(pixel);
  }
  return true;
}

// Whole pixels around `box`, a pixel wider on each side than the bounds (against
// rounding in the bounds and in the rasteriser), inside the view.
ScreenBox Snapped(const ScreenBox& box, Vec2 viewSize) {
  ScreenBox snapped;
  snapped.low = glm::clamp(glm::floor(box.low) - 1.f, Vec2(0), viewSize);
  snapped.high = glm::clamp(glm::ceil(box.high) + 1.f, Vec2(0), viewSize);
  return snapped;
}
}  // namespace

void Renderer::IssueChanged(int width, int height) {
  bool holds = targetKeeps_ && targetHolds_;
  if (!targetKeeps_) {
    if (!kept_) kept_ = std::make_unique<KeptPicture>();
    holds = kept_->Begin(width, height);
  }
  if (!holds || !ChangedArea(width, height)) {
    RememberPresented(width, height);
    Issue(width, height);
    drawnRects_[0] = {0, 0, width, height};
    drawnCount_ = 1;
  } else {
    RememberTaken();
    RenderStats total;
    drawnCount_ = 0;
    for (int i = 0; i < dirty_.count; ++i) {
      const ScreenBox& box = dirty_.boxes[i];
      IssueBox(width, height, box);
      total.meshes += stats_.meshes;
      total.quads += stats_.quads;
      total.drawCalls += stats_.drawCalls;
      drawnRects_[drawnCount_++] = {
          view_.x + static_cast<int>(box.low.x), height - view_.y - static_cast<int>(box.high.y),
          static_cast<int>(box.high.x - box.low.x), static_cast<int>(box.high.y - box.low.y)};
    }
    stats_ = total;
    batch_->Clear();
    worldBatch_->Clear();
  }
  if (!targetKeeps_) kept_->End();
  targetHolds_ = true;
}

// Sorts each mesh and quad into slots_ and gathers the boxes to draw again (where
// what changed enough was and is) into dirty_. False when the whole view is to be
// drawn: nothing kept to compare with, the eye or the view moved, things came or went,
// something changed whose bounds cannot be told, or the boxes cover more than
// look.partialRedrawUpToShare of the view.
bool Renderer::ChangedArea(int width, int height) {
  const Presented& p = presented_;
  dirty_.count = 0;
  slots_.clear();
  if (look_.partialRedrawUpToShare <= 0 || !p.valid || p.width != width || p.height != height ||
      !(p.view == view_) || p.viewProjection != eye_.viewProjection ||
      p.opaque.size() != opaque_.size() || p.transparent.size() != transparent_.size() ||
      p.world.size() != worldBatch_->Vertices().size() ||
      p.interface.size() != batch_->Vertices().size() || p.worldRuns != worldBatch_->Runs() ||
      p.interfaceRuns != batch_->Runs())
    return false;
  const Vec2 viewSize(view_.width, view_.height);
  const Mat4& toClip = eye_.viewProjection;  // the same as when last drawn
  const float limit = look_.redrawFromPixels;

  // A mesh is compared with itself as last drawn: a bob up or down can change the
  // order of depths.
  auto meshes = [&](const std::vector<PendingMesh>& was, const std::vector<PendingMesh>& is) {
    drawnOrder_.clear();
    for (size_t j = 0; j < was.size(); ++j)
      drawnOrder_.emplace_back(was[j].mesh, static_cast<uint32_t>(j));
    std::sort(drawnOrder_.begin(), drawnOrder_.end());
    for (size_t i = 0; i < is.size(); ++i) {
      const PendingMesh& b = is[i];
      auto it = std::lower_bound(drawnOrder_.begin(), drawnOrder_.end(),
                                 std::pair<const engine::MeshRenderer*, uint32_t>(b.mesh, 0));
      if (it == drawnOrder_.end() || it->first != b.mesh) return false;
      const PendingMesh& a = was[it->second];
      Slot slot{Slot::Same, it->second, {}, {}};
      const bool look = a.gpu == b.gpu && a.variant == b.variant && a.texture == b.texture &&
                        a.color == b.color && a.uvScale == b.uvScale;
      if (!look || a.model != b.model || a.uvOffset != b.uvOffset) {
        if (!MeshBounds(toClip * a.model, *meshes_[a.gpu], viewSize, slot.was) ||
            !MeshBounds(toClip * b.model, *meshes_[b.gpu], viewSize, slot.is))
          return false;
        slot.state = look && limit > 0 ? Slot::Small : Slot::Taken;
        // A slide of the texture moves its image across the mesh by its share of one
        // repeat of at most the mesh's size on screen.
        const Vec2 slide = glm::abs(b.uvOffset - a.uvOffset) / glm::max(glm::abs(b.uvScale), 1e-6f);
        if (std::max(slide.x, slide.y) * glm::length(slot.is.high - slot.is.low) >= limit)
          slot.state = Slot::Taken;
        const Mat4 from = toClip * a.model, to = toClip * b.model;
        for (int c = 0; c < 8 && slot.state == Slot::Small; ++c) {
          Vec2 before, now;
          const Vec4 corner(BoxCorner(meshes_[b.gpu]->low, meshes_[b.gpu]->high, c), 1);
          ViewPixel(from * corner, viewSize, before);
          ViewPixel(to * corner, viewSize, now);
          if (glm::length(now - before) >= limit) slot.state = Slot::Taken;
        }
      }
      slots_.push_back(slot);
    }
    return true;
  };
  auto quads = [&](const std::vector<QuadVertex>& was, const std::vector<QuadVertex>& is,
                   const Mat4* place) {
    for (size_t q = 0; q + 4 <= is.size(); q += 4) {
      Slot slot{Slot::Same, 0, {}, {}};
      for (size_t c = q; c < q + 4; ++c) {
        const QuadVertex& a = was[c];
        const QuadVertex& b = is[c];
        if (a.uv != b.uv || a.color != b.color || a.shape != b.shape || a.radius != b.radius)
          slot.state = Slot::Taken;
        else if (a.position != b.position && slot.state == Slot::Same)
          slot.state = Slot::Small;
      }
      if (slot.state != Slot::Same) {
        if (!QuadBounds(&was[q], place, viewSize, slot.was) ||
            !QuadBounds(&is[q], place, viewSize, slot.is))
          return false;
        for (int c = 0; c < 4 && slot.state == Slot::Small; ++c) {
          Vec2 before = Vec2(was[q + c].position), now = Vec2(is[q + c].position);
          if (place) {
            ViewPixel(*place * Vec4(was[q + c].position, 1), viewSize, before);
            ViewPixel(*place * Vec4(is[q + c].position, 1), viewSize, now);
          }
          if (limit <= 0 || glm::length(now - before) >= limit) slot.state = Slot::Taken;
        }
      }
      slots_.push_back(slot);
    }
    return true;
  };
  if (!meshes(p.opaque, opaque_) || !meshes(p.transparent, transparent_) ||
      !quads(p.world, worldBatch_->Vertices(), &toClip) ||
      !quads(p.interface, batch_->Vertices(), nullptr))
    return false;

  const int most = look_.partialRedrawBoxes;
  for (Slot& slot : slots_) {
    slot.was = Snapped(slot.was, viewSize);
    slot.is = Snapped(slot.is, viewSize);
    if (slot.state != Slot::Taken) continue;
    dirty_.Add(slot.was, most);
    dirty_.Add(slot.is, most);
  }
  return dirty_.Area() <= look_.partialRedrawUpToShare * viewSize.x * viewSize.y;
}

// What shows once the boxes are drawn: the frame's meshes and quads, but those moved a
// little and left as drawn.
void Renderer::RememberTaken() {
  Presented& p = presented_;
  size_t s = 0;
  // Meshes in this frame's order, each as it shows.
  for (auto [was, is] :
       {std::pair{&p.opaque, &opaque_}, std::pair{&p.transparent, &transparent_}}) {
    drawnMeshes_ = *was;
    for (size_t i = 0; i < is->size(); ++i, ++s)
      (*was)[i] = slots_[s].state == Slot::Small ? drawnMeshes_[slots_[s].from] : (*is)[i];
  }
  for (auto [was, is] : {std::pair{&p.world, &worldBatch_->Vertices()},
                         std::pair{&p.interface, &batch_->Vertices()}})
    for (size_t q = 0; q + 4 <= is->size(); q += 4, ++s)
      if (slots_[s].state != Slot::Small) {
        std::copy_n(is->begin() + q, 4, was->begin() + q);
        // Where it rests goes with what shows of it.
        if (was == &p.world) p.worldRests[q / 4] = worldRests_[q / 4];
      }
}

// Draws the part of the view in `box` again from what is remembered as shown.
void Renderer::IssueBox(int width, int height, const ScreenBox& box) {
  const Presented& p = presented_;
  const Vec2 viewSize(view_.width, view_.height);
  ScreenBox bounds;
  // A draw whose bounds cannot be told (reaching behind the eye) is kept.
  auto meshesIn = [&](const std::vector<PendingMesh>& all, std::vector<PendingMesh>& kept) {
    kept.clear();
    for (const PendingMesh& m : all)
      if (!MeshBounds(eye_.viewProjection * m.model, *meshes_[m.gpu], viewSize, bounds) ||
          bounds.Meets(box))
        kept.push_back(m);
  };
  meshesIn(p.opaque, opaque_);
  meshesIn(p.transparent, transparent_);
  worldBatch_->AssignKept(p.world, p.worldRuns, [&](const QuadVertex* corners) {
    return !QuadBounds(corners, &eye_.viewProjection, viewSize, bounds) || bounds.Meets(box);
  });
  batch_->AssignKept(p.interface, p.interfaceRuns, [&](const QuadVertex* corners) {
    return !QuadBounds(corners, nullptr, viewSize, bounds) || bounds.Meets(box);
  });
  box_ = &box;
  Issue(width, height);
  box_ = nullptr;
}

void Renderer::ScissorToBox(int height) const {
  if (!box_) {
    glDisable(GL_SCISSOR_TEST);
    return;
  }
  const auto x0 = static_cast<GLint>(box_->low.x), y0 = static_cast<GLint>(box_->low.y);
  const auto x1 = static_cast<GLint>(box_->high.x), y1 = static_cast<GLint>(box_->high.y);
  glEnable(GL_SCISSOR_TEST);
  glScissor(view_.x + x0, height - view_.y - y1, x1 - x0, y1 - y0);
}

}  // namespace platform
