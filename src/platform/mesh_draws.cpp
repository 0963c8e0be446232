/*
 * Sorts a frame's meshes into runs of one kind over a single instance array. Add turns each mesh
 * into instance values and files it as opaque or blended; Finish then writes the sorted opaque
 * ones, followed by the blended ones in the order they came. Clear must come before the next
 * frame's first Add, since Finish appends to what is there.
 */
#include "platform/mesh_draws.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {
MeshInstance Instance(const engine::Mat4& model, const engine::Vec4& color, engine::Vec2 uvOffset,
                      engine::Vec2 uvScale) {
  MeshInstance instance;
  std::memcpy(instance.model, &model[0][0], sizeof instance.model);
  // The inverse transpose keeps normals perpendicular to their surfaces under uneven scale. It
  // needs an invertible 3x3 part, so no axis may be scaled to zero.
  const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
  std::memcpy(instance.normal, &normal[0][0], sizeof instance.normal);
  std::memcpy(instance.color, &color[0], sizeof instance.color);
  instance.uvPlace[0] = uvOffset.x;
  instance.uvPlace[1] = uvOffset.y;
  instance.uvPlace[2] = uvScale.x;
  instance.uvPlace[3] = uvScale.y;
  return instance;
}

bool Before(const MeshDraws::Kind& a, const MeshDraws::Kind& b) {
  if (a.variant != b.variant) return a.variant < b.variant;
  if (a.gpu != b.gpu) return a.gpu < b.gpu;
  if (a.texture != b.texture) return a.texture < b.texture;
  return a.clockwise < b.clockwise;
}
}  // namespace

void MeshDraws::Clear() {
  opaque_.clear();
  opaqueInstances_.clear();
  blendedInstances_.clear();
  blendedRuns_.clear();
  instances_.clear();
  runs_.clear();
}

void MeshDraws::Add(const Kind& kind, bool blended, const engine::Mat4& model,
                    const engine::Vec4& color, engine::Vec2 uvOffset, engine::Vec2 uvScale) {
  if (!blended) {
    // The stored index is both the sort's tie-break and the way back to the instance values, which
    // stay put while these smaller records move.
    opaque_.push_back({kind, static_cast<uint32_t>(opaqueInstances_.size())});
    opaqueInstances_.push_back(Instance(model, color, uvOffset, uvScale));
    return;
  }
  const auto at = static_cast<uint32_t>(blendedInstances_.size());
  // Only the last run can grow: kinds A, A, B, A become three runs of 2, 1 and 1.
  if (blendedRuns_.empty() || !(blendedRuns_.back().kind == kind))
    blendedRuns_.push_back({kind, true, at, 0});
  ++blendedRuns_.back().count;
  blendedInstances_.push_back(Instance(model, color, uvOffset, uvScale));
}

void MeshDraws::Finish() {
  // Kinds in a fixed order, and within one the order given (near to far): std::sort
  // with the order as the last key, as a stable sort would take a buffer each frame.
  std::sort(opaque_.begin(), opaque_.end(), [](const Pending& a, const Pending& b) {
    if (!(a.kind == b.kind)) return Before(a.kind, b.kind);
    return a.order < b.order;
  });
  for (const Pending& p : opaque_) {
    const auto at = static_cast<uint32_t>(instances_.size());
    if (runs_.empty() || !(runs_.back().kind == p.kind)) runs_.push_back({p.kind, false, at, 0});
    ++runs_.back().count;
    instances_.push_back(opaqueInstances_[p.order]);
  }
  const auto base = static_cast<uint32_t>(instances_.size());
  instances_.insert(instances_.end(), blendedInstances_.begin(), blendedInstances_.end());
  for (Run run : blendedRuns_) {
    // Blended runs were counted within their own array: after 5 opaque instances, a run whose
    // first was 2 starts at 7.
    run.first += base;
    runs_.push_back(run);
  }
}

}  // namespace platform
