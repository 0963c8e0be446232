/*
 * Turns a run of small meshes into ordinary indexed draws. Offer stores a shape's data, Draw cuts
 * a run into pieces, and DrawCopies has MeshCopies write out each piece, uploads it and issues one
 * draw. Each piece overwrites the arrays and buffers of the one before, and a shape must have been
 * taken by Offer before Draw is asked for it.
 */
#include "platform/mesh_batch.h"

#include <algorithm>
#include <cstddef>

#include "platform/gl_program.h"

namespace platform {

bool MeshCopies::Offer(unsigned gpu, const MeshData& data) {
  if (data.vertices.size() > kMostVertices) return false;
  if (shapes_.size() <= gpu) shapes_.resize(gpu + 1);
  shapes_[gpu] = data;
  return true;
}

void MeshCopies::Make(unsigned gpu, std::span<const MeshInstance> instances) {
  const MeshData& shape = shapes_[gpu];
  vertices_.clear();
  indices_.clear();
  for (const MeshInstance& instance : instances) {
    // The shape's indices count from its own first vertex, so each copy shifts them by the
    // vertices already written: in the second copy of a 24-vertex shape, index 2 becomes 26.
    const auto base = static_cast<uint32_t>(vertices_.size());
    for (const MeshVertex& v : shape.vertices) vertices_.push_back({v, instance});
    for (uint32_t i : shape.indices) indices_.push_back(base + i);
  }
}

namespace {
// Copies `bytes` of `data` to the start of `buffer` (bound to `target`), growing it when
// they do not fit. Plain GL: the driver sees to draws still reading the old contents.
void Fill(GLenum target, GLuint buffer, size_t& capacity, const void* data, size_t bytes) {
  glBindBuffer(target, buffer);
  // Capacity only grows. A smaller piece rewrites the front and leaves old bytes behind it, which
  // the draw's indices never reach.
  if (bytes > capacity) {
    capacity = bytes;
    glBufferData(target, static_cast<GLsizeiptr>(bytes), data, GL_STREAM_DRAW);
  } else {
    glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
  }
}
}  // namespace

MeshBatch::MeshBatch() {
  glGenBuffers(1, &vertexBuffer_);
  glGenBuffers(1, &indexBuffer_);
  glGenVertexArrays(1, &vao_);
  glBindVertexArray(vao_);
  // The mesh programs' inputs (shaders.cpp): the shape's three, then the instance's nine.
  for (GLuint a = 0; a < 12; ++a) glEnableVertexAttribArray(a);
  glBindVertexArray(0);
}

MeshBatch::~MeshBatch() {
  glDeleteVertexArrays(1, &vao_);
  glDeleteBuffers(1, &indexBuffer_);
  glDeleteBuffers(1, &vertexBuffer_);
}

int MeshBatch::Draw(unsigned gpu, std::span<const MeshInstance> instances) {
  // A 24-vertex shape gives 480 / 24 = 20 copies a draw, so 50 instances go as 20, 20 and 10 and
  // the answer is 3; no instances give 0.
  const size_t most = std::max<size_t>(1, kMostVerticesPerDraw / copies_.ShapeVertices(gpu));
  int draws = 0;
  for (size_t first = 0; first < instances.size(); first += most, ++draws)
    DrawCopies(gpu, instances.subspan(first, std::min(most, instances.size() - first)));
  return draws;
}

void MeshBatch::DrawCopies(unsigned gpu, std::span<const MeshInstance> instances) {
  copies_.Make(gpu, instances);
  const std::vector<BatchVertex>& vertices = copies_.Vertices();
  const std::vector<uint32_t>& indices = copies_.Indices();
  // Bound before the uploads because the vertex array records the index buffer binding that Fill
  // makes, as well as the attribute pointers set below.
  glBindVertexArray(vao_);
  Fill(GL_ARRAY_BUFFER, vertexBuffer_, vertexCapacity_, vertices.data(),
       vertices.size() * sizeof(BatchVertex));
  Fill(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_, indexCapacity_, indices.data(),
       indices.size() * sizeof(uint32_t));
  const size_t at = 0, from = 0;
  const auto stride = static_cast<GLsizei>(sizeof(BatchVertex));
  auto attribute = [&](GLuint index, GLint size, size_t offset) {
    glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, stride, BufferOffset(at + offset));
  };
  const size_t v = offsetof(BatchVertex, vertex), i = offsetof(BatchVertex, instance);
  attribute(0, 3, v + offsetof(MeshVertex, position));
  attribute(1, 3, v + offsetof(MeshVertex, normal));
  attribute(2, 2, v + offsetof(MeshVertex, uv));
  // A matrix input takes one location per column: four columns of 16 bytes at 3 to 6, then three
  // of 12 bytes at 7 to 9.
  for (GLuint c = 0; c < 4; ++c) attribute(3 + c, 4, i + offsetof(MeshInstance, model) + c * 16);
  for (GLuint c = 0; c < 3; ++c) attribute(7 + c, 3, i + offsetof(MeshInstance, normal) + c * 12);
  attribute(10, 4, i + offsetof(MeshInstance, color));
  attribute(11, 4, i + offsetof(MeshInstance, uvPlace));
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT,
                 BufferOffset(from));
}

}  // namespace platform
