/*
 * Gathers quads as four vertices each, groups neighbours that draw alike into runs, and draws each
 * run with one indexed call. Add grows vertices_ and runs_ together, so a run's vertices start at
 * firstQuad * 4. Flush draws them as added or, with cheap_ set and more than one run, as Order
 * rearranges them into ordered_ and orderedRuns_, then empties the batch.
 */
#include "platform/quad_batch.h"

#include <cstddef>

#include "platform/gl_program.h"
#include "platform/stream_buffer.h"

namespace platform {

QuadBatch::QuadBatch() : vertexBuffer_(std::make_unique<StreamBuffer>(GL_ARRAY_BUFFER)) {
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &ibo_);
  // The element buffer binding belongs to the vertex array, so ibo_ is bound while vao_ is; Flush
  // then reaches ibo_ by binding vao_ alone.
  glBindVertexArray(vao_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  for (GLuint index = 0; index < 5; ++index) glEnableVertexAttribArray(index);
  glBindVertexArray(0);
}

QuadBatch::~QuadBatch() {
  glDeleteBuffers(1, &ibo_);
  glDeleteVertexArrays(1, &vao_);
}

// The attributes of vertices written at `offset` of the vertex buffer (bound).
void QuadBatch::PointAttributes(size_t offset) {
  // The offset goes into the pointers, so the indices can count from vertex 0 wherever the
  // vertices were written.
  const auto stride = static_cast<GLsizei>(sizeof(QuadVertex));
  auto attribute = [&](GLuint index, GLint count, size_t at) {
    glVertexAttribPointer(index, count, GL_FLOAT, GL_FALSE, stride, BufferOffset(offset + at));
  };
  attribute(0, 3, offsetof(QuadVertex, position));
  attribute(1, 2, offsetof(QuadVertex, uv));
  attribute(2, 4, offsetof(QuadVertex, color));
  attribute(3, 4, offsetof(QuadVertex, shape));
  attribute(4, 1, offsetof(QuadVertex, radius));
}

void QuadBatch::ChooseVariants(bool cheap, GLuint plain) {
  cheap_ = cheap;
  plain_ = plain;
}

bool QuadBatch::Add(GLuint texture, const QuadCorners& c, engine::Vec2 uvMin, engine::Vec2 uvMax,
                    const engine::Vec4& color, engine::Vec2 half, float radius) {
  using shaders::QuadVariant;
  QuadVariant variant = QuadVariant::Textured;
  bool opaque = false;
  if (cheap_) {
    // The fragment program discards what comes out under this alpha, and a texel's
    // alpha is at most 1: such a quad would leave every pixel as it was.
    if (color.a < 0.004f) return false;
    if (texture == plain_) variant = QuadVariant::Untextured;
    opaque = variant == QuadVariant::Untextured && radius <= 0 && color.a >= 1;
  }
  const size_t quad = vertices_.size() / 4;
  // Only the last run is looked at, which keeps the order added: textures A, A, B, A give runs of
  // 2, 1 and 1 quads.
  if (runs_.empty() || runs_.back().texture != texture || runs_.back().variant != variant ||
      runs_.back().opaque != opaque)
    runs_.push_back({texture, variant, opaque, quad, 0});
  ++runs_.back().quads;
  // Entry i of uv and local must belong to corner c.p[i]: top-left, bottom-left, bottom-right,
  // top-right.
  const engine::Vec2 uv[4] = {uvMin, {uvMin.x, uvMax.y}, uvMax, {uvMax.x, uvMin.y}};
  const engine::Vec2 local[4] = {
      {-half.x, -half.y}, {-half.x, half.y}, {half.x, half.y}, {half.x, -half.y}};
  for (int i = 0; i < 4; ++i)
    vertices_.push_back({c.p[i], uv[i], color, {local[i].x, local[i].y, half.x, half.y}, radius});
  return true;
}

void QuadBatch::Order(const engine::Mat4* toClip, engine::Vec2 viewSize) {
  spans_.clear();
  for (size_t r = 0; r < runs_.size(); ++r) {
    // A kind is the index of the first run that draws alike, so runs A, B, A get 0, 1, 0. The
    // search ends at r at the latest, where the run meets itself.
    uint32_t kind = 0;
    while (!SameKind(runs_[kind], runs_[r])) ++kind;
    spans_.push_back(
        {kind, static_cast<uint32_t>(runs_[r].firstQuad), static_cast<uint32_t>(runs_[r].quads)});
  }
  bounds_.clear();
  for (size_t v = 0; v < vertices_.size(); v += 4) {
    // Whole pixels around the corners and one more on each side, against rounding.
    ScreenBox box;
    for (size_t c = v; c < v + 4; ++c) {
      engine::Vec2 pixel(vertices_[c].position);
      if (toClip && !ViewPixel(*toClip * engine::Vec4(vertices_[c].position, 1), viewSize, pixel)) {
        box = QuadOrder::Anywhere();
        break;
      }
      box.Add(pixel);
    }
    if (box.low.x > -1e29f) {
      // A box from 10.4 to 20.2 becomes 9 to 22.
      box.low = glm::floor(box.low) - 1.f;
      box.high = glm::ceil(box.high) + 1.f;
    }
    bounds_.push_back(box);
  }
  order_.Merge(spans_, bounds_);
  ordered_.clear();
  for (uint32_t q : order_.Order())
    ordered_.insert(ordered_.end(), vertices_.begin() + q * 4, vertices_.begin() + q * 4 + 4);
  orderedRuns_.clear();
  for (const QuadSpan& span : order_.Runs()) {
    // The kind indexes runs_, so the copy brings the right texture, variant and opacity; only its
    // place and length are new.
    Run run = runs_[span.kind];
    run.firstQuad = span.first;
    run.quads = span.count;
    orderedRuns_.push_back(run);
  }
}

int QuadBatch::Flush(const QuadPrograms& programs, const engine::Mat4* toClip,
                     engine::Vec2 viewSize) {
  if (runs_.empty()) return 0;
  const bool reorder = cheap_ && runs_.size() > 1;
  if (reorder) Order(toClip, viewSize);
  const std::vector<QuadVertex>& vertices = reorder ? ordered_ : vertices_;
  const std::vector<Run>& runs = reorder ? orderedRuns_ : runs_;
  const size_t quads = vertices_.size() / 4;
  glBindVertexArray(vao_);
  // The index pattern is the same for any batch, so the buffer is refilled only when a batch
  // outgrows it. Quad 2 uses vertices 8, 9, 10 and 8, 10, 11.
  if (quads > indexQuads_) {
    indices_.clear();
    for (uint32_t q = 0; q < quads; ++q)
      for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices_.push_back(q * 4 + i);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices_.size() * sizeof(uint32_t)), indices_.data(),
                 GL_STATIC_DRAW);
    indexQuads_ = quads;
  }
  PointAttributes(vertexBuffer_->Write(vertices.data(), vertices.size() * sizeof(QuadVertex)));
  int calls = 0;
  const GlProgram* current = nullptr;
  bool blending = true;
  glEnable(GL_BLEND);
  for (const Run& run : runs) {
    const GlProgram* program = programs.byVariant[static_cast<int>(run.variant)];
    if (program != current) {
      current = program;
      program->Use();
    }
    // Equal values mean the blend state is wrong for this run, since an opaque run needs it off;
    // otherwise no GL call is made.
    if (run.opaque == blending) {
      blending = !run.opaque;
      if (blending) {
        glEnable(GL_BLEND);
      } else {
        glDisable(GL_BLEND);
      }
    }
    glBindTexture(GL_TEXTURE_2D, run.texture);
    // Six indices of four bytes a quad: a run starting at quad 3 begins at byte 72.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(run.quads * 6), GL_UNSIGNED_INT,
                   BufferOffset(run.firstQuad * 6 * sizeof(uint32_t)));
    ++calls;
  }
  if (!blending) glEnable(GL_BLEND);
  glBindVertexArray(0);
  // This comes after the draws because vertices and runs may refer to the vectors it empties.
  Clear();
  return calls;
}

void QuadBatch::Clear() {
  vertices_.clear();
  runs_.clear();
}

}  // namespace platform
