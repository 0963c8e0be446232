#pragma once
// The generated primitives every mesh renderer draws, each of extent 1 along every
// axis around the origin (a plane: 1 x 1 in XZ, facing +Y), so a renderer's size
// scales them directly. Cylinders and capsules stand along Y.

#include <cstdint>
#include <vector>

#include "engine/math.h"
#include "engine/render/renderers.h"

namespace platform {

struct MeshVertex {
  engine::Vec3 position;
  engine::Vec3 normal;
  engine::Vec2 uv;
};

struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<uint32_t> indices;  // triangles, counter-clockwise seen from outside
};

// Round shapes come in two levels of detail: the coarse one has half the segments
// around and half the rings along, for shapes a few pixels across on screen.
enum class MeshDetail { Full, Coarse };

MeshData MakeMesh(engine::MeshShape shape, MeshDetail detail = MeshDetail::Full);

}  // namespace platform
