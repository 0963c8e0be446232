#pragma once
// A frame's meshes as instanced draws: every mesh of one shape, program, texture and
// winding is one draw of many instances, each with its own placement, colour and
// texture slide read from a buffer, in place of a draw (and five uniform updates) per
// mesh. Opaque meshes meet the depth test, so the order they are drawn in shows only
// where two have the very same depth at a pixel: all of one kind draw together, near
// to far within it. Transparent ones blend over what is drawn, so they keep their
// order, far to near, and only neighbours of one kind join.

#include <cstdint>
#include <vector>

#include "engine/math.h"

namespace platform {

// What one instance gives the mesh programs (shaders.cpp: aModel, aNormalMatrix,
// aColor, aUvPlace).
struct MeshInstance {
  float model[16];
  float normal[9];
  float color[4];
  float uvPlace[4];  // offset, then scale
};

class MeshDraws {
 public:
  struct Kind {
    unsigned gpu = 0, variant = 0, texture = 0;
    bool clockwise = false;  // the winding that faces outwards on screen
    bool operator==(const Kind&) const = default;
  };
  struct Run {
    Kind kind;
    bool blended = false;
    uint32_t first = 0, count = 0;  // into Instances()
  };

  void Clear();
  // In the order they would be drawn one by one; every opaque one before the first
  // transparent one.
  void Add(const Kind& kind, bool blended, const engine::Mat4& model, const engine::Vec4& color,
           engine::Vec2 uvOffset, engine::Vec2 uvScale);
  // Gathers the opaque ones into one run per kind; call once after the last Add.
  void Finish();

  const std::vector<MeshInstance>& Instances() const { return instances_; }
  const std::vector<Run>& Runs() const { return runs_; }

 private:
  struct Pending {
    Kind kind;
    uint32_t order;
  };
  std::vector<Pending> opaque_;
  std::vector<MeshInstance> opaqueInstances_, instances_;
  std::vector<Run> runs_, blendedRuns_;
  std::vector<MeshInstance> blendedInstances_;
};

}  // namespace platform
