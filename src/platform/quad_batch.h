#pragma once
// Collects textured quads and draws them in as few calls as the textures allow, in
// the order they were added. Needs a current GL context.

#include <memory>
#include <vector>

#include "engine/math.h"
#include "gl_api.h"
#include "platform/quad_order.h"
#include "platform/shaders.h"

namespace platform {

struct QuadVertex {
  engine::Vec3 position;
  engine::Vec2 uv;
  engine::Vec4 color;
  engine::Vec4 shape;  // position from the rectangle's centre, half size (rounded corners)
  float radius;
};

// The four corners of a quad, counter-clockwise from the top-left as seen.
struct QuadCorners {
  engine::Vec3 p[4];
};

class GlProgram;
class StreamBuffer;

// The programs a batch draws with, by shaders::QuadVariant, each in use with its
// uniforms set.
struct QuadPrograms {
  const GlProgram* byVariant[2] = {};
};

class QuadBatch {
 public:
  QuadBatch();
  ~QuadBatch();
  QuadBatch(const QuadBatch&) = delete;
  QuadBatch& operator=(const QuadBatch&) = delete;

  // Quads added from now on draw with the cheapest program that shows them right
  // (`plain` is the all-white texture, which an untextured quad needs no sampling of)
  // and quads that would show nothing are left out, and Flush may draw them in fewer
  // runs; or, with `cheap` false, all with the one program that shows any quad, in
  // the order added. A batch starts with the latter.
  void ChooseVariants(bool cheap, GLuint plain);
  // False for a quad left out.
  bool Add(GLuint texture, const QuadCorners& corners, engine::Vec2 uvMin, engine::Vec2 uvMax,
           const engine::Vec4& color, engine::Vec2 halfSize = {0, 0}, float radius = 0);
  // Draws what was added, each run with its program of `programs` and blending on
  // (off for a run of opaque square untextured quads), then empties the batch. Leaves blending on
  // and the last program in use. Returns the number of draw calls. Cheap, quads that
  // cover none of the same pixels may be drawn in another order, in fewer runs (QuadOrder):
  // their corners are view pixels, or placed in the world by `toClip` on a view of
  // `viewSize` pixels.
  int Flush(const QuadPrograms& programs, const engine::Mat4* toClip = nullptr,
            engine::Vec2 viewSize = {0, 0});
  // Empties the batch without drawing.
  void Clear();
  size_t QuadCount() const { return vertices_.size() / 4; }

  struct Run {
    GLuint texture;
    shaders::QuadVariant variant;
    bool opaque;  // untextured square quads of full alpha: drawn without blending
    size_t firstQuad;
    size_t quads;
    bool operator==(const Run&) const = default;
  };
  const std::vector<QuadVertex>& Vertices() const { return vertices_; }
  // Whether two runs draw alike (all but where their quads lie).
  static bool SameKind(Run a, const Run& b) {
    a.firstQuad = b.firstQuad;
    a.quads = b.quads;
    return a == b;
  }
  // Holds, in their order, the quads of `vertices` (laid out in `runs`) whose four
  // corners `keep` takes, and nothing else.
  template <class Keep>
  void AssignKept(const std::vector<QuadVertex>& vertices, const std::vector<Run>& runs,
                  Keep keep) {
    Clear();
    for (const Run& run : runs)
      for (size_t q = run.firstQuad; q < run.firstQuad + run.quads; ++q) {
        const QuadVertex* corners = &vertices[q * 4];
        if (!keep(corners)) continue;
        if (runs_.empty() || !SameKind(runs_.back(), run)) {
          Run kept = run;
          kept.firstQuad = vertices_.size() / 4;
          kept.quads = 0;
          runs_.push_back(kept);
        }
        ++runs_.back().quads;
        vertices_.insert(vertices_.end(), corners, corners + 4);
      }
  }
  const std::vector<Run>& Runs() const { return runs_; }

 private:
  std::vector<QuadVertex> vertices_;
  std::vector<Run> runs_;
  std::vector<uint32_t> indices_;
  bool cheap_ = false;
  GLuint plain_ = 0;
  GLuint vao_ = 0, ibo_ = 0;
  std::unique_ptr<StreamBuffer> vertexBuffer_;  // each Flush's vertices, after the last's
  size_t indexQuads_ = 0;
  void PointAttributes(size_t offset);
  // Flush's new order of the quads and what it needs, kept between frames.
  void Order(const engine::Mat4* toClip, engine::Vec2 viewSize);
  QuadOrder order_;
  std::vector<QuadSpan> spans_;
  std::vector<ScreenBox> bounds_;
  std::vector<QuadVertex> ordered_;
  std::vector<Run> orderedRuns_;
};

}  // namespace platform
