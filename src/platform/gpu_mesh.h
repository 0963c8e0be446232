/*
 * Copies a mesh into GL buffers once and owns them until it is destroyed. The vertex array records
 * the layout and the index buffer, so a draw needs only `vao` and `count`.
 */
#pragma once
// A mesh in GL buffers, drawn as indexed triangles. Needs a current GL context.

#include <cstddef>

#include "engine/math.h"
#include "gl_api.h"
#include "platform/gl_program.h"
#include "platform/mesh_factory.h"

namespace platform {

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei count = 0;
  engine::Vec3 low{0}, high{0};  // the corners of the box around the shape
  explicit GpuMesh(const MeshData& data) {
    // Starting from the first vertex keeps the origin out of the box: x from 2 to 5 gives a low of
    // 2, not 0. An empty mesh keeps both corners at 0.
    if (!data.vertices.empty()) low = high = data.vertices.front().position;
    for (const MeshVertex& v : data.vertices) {
      low = glm::min(low, v.position);
      high = glm::max(high, v.position);
    }
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glGenBuffers(1, &ibo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    // This binding is stored in the bound vertex array, so it must come after glBindVertexArray.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
    glEnableVertexAttribArray(0);
    // Locations 0, 1 and 2 are position, normal and uv; the shaders' inputs must use the same
    // numbers.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          BufferOffset(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          BufferOffset(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, BufferOffset(offsetof(MeshVertex, uv)));
    glBindVertexArray(0);
    count = static_cast<GLsizei>(data.indices.size());
  }
  ~GpuMesh() {
    glDeleteBuffers(1, &ibo);
    glDeleteBuffers(1, &vbo);
    glDeleteVertexArrays(1, &vao);
  }
};

}  // namespace platform
