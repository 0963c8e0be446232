#pragma once
// Shapes of a few vertices drawn many times (the boxes of the board, its walls, docks
// and boats) as one plain draw: the shape's vertices copied out once per mesh, each
// copy carrying its mesh's placement, normals, colour and texture slide, where an
// instanced draw reads those per instance. The software rasteriser shades each
// instance of an instanced draw as a draw of its own and takes a buffer for its
// vertices each time; copies of a small shape cost less than that. The same values
// reach the same program inputs, so the picture is the same to the pixel. Large shapes
// stay instanced: their copies would cost more in memory and copying than they save.
// A small shape draws this way even alone, so that the driver makes the code that
// reads its vertices for one layout, not for two.

#include <cstdint>
#include <span>
#include <vector>

#include "gl_api.h"
#include "platform/mesh_draws.h"
#include "platform/mesh_factory.h"

namespace platform {

// One vertex of a copy: the shape's vertex and its mesh's instance values.
struct BatchVertex {
  MeshVertex vertex;
  MeshInstance instance;
};

// The copies of one run, made without GL.
class MeshCopies {
 public:
  // Shapes of at most this many vertices are copied.
  static constexpr size_t kMostVertices = 24;
  // Takes `data` as the shape numbered `gpu` when it is small enough; answers whether.
  bool Offer(unsigned gpu, const MeshData& data);
  bool Takes(unsigned gpu) const { return gpu < shapes_.size() && !shapes_[gpu].indices.empty(); }
  size_t ShapeVertices(unsigned gpu) const { return shapes_[gpu].vertices.size(); }
  // The copies of shape `gpu` (taken) for `instances`, in their order, replacing the last.
  void Make(unsigned gpu, std::span<const MeshInstance> instances);
  const std::vector<BatchVertex>& Vertices() const { return vertices_; }
  const std::vector<uint32_t>& Indices() const { return indices_; }

 private:
  std::vector<MeshData> shapes_;  // by gpu; empty where not taken
  std::vector<BatchVertex> vertices_;
  std::vector<uint32_t> indices_;
};

// Draws MeshCopies through buffers of its own. Needs a current GL context.
class MeshBatch {
 public:
  MeshBatch();
  ~MeshBatch();
  MeshBatch(const MeshBatch&) = delete;
  MeshBatch& operator=(const MeshBatch&) = delete;

  MeshCopies& Copies() { return copies_; }
  // Draws the copies of shape `gpu` (taken) for `instances` with the mesh program in
  // use, in draws of at most kMostVerticesPerDraw vertices; answers how many.
  int Draw(unsigned gpu, std::span<const MeshInstance> instances);
  // The software rasteriser shades a draw's vertices into a buffer it takes for each
  // piece of about a thousand indices. Draws this small keep that buffer near 100 KiB;
  // whole runs in one draw (pieces of about 140 KiB, over the size from which the C
  // library maps memory of its own for a block) left the game's peak memory about
  // 1 MiB higher on the largest board, measured, for 9 allocations a frame fewer.
  static constexpr size_t kMostVerticesPerDraw = 480;

 private:
  void DrawCopies(unsigned gpu, std::span<const MeshInstance> instances);
  MeshCopies copies_;
  GLuint vao_ = 0;
  // A piece's copies, written over the last piece's: a few pieces a frame, where a
  // buffer appended to until full (StreamBuffer) would hold several frames of them.
  GLuint vertexBuffer_ = 0, indexBuffer_ = 0;
  size_t vertexCapacity_ = 0, indexCapacity_ = 0;
};

}  // namespace platform
