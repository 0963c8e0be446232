#include "platform/stream_buffer.h"

#include <algorithm>

#include "platform/gl_target.h"

namespace platform {

namespace {
// Room for several frames of the largest board, so a store is orphaned every few
// frames, not at each.
constexpr size_t kLeastCapacity = 256 * 1024;
// Offsets a vertex attribute or an index range may start at, for any type in them.
constexpr size_t kAlign = 64;
}  // namespace

StreamBuffer::StreamBuffer(GLenum target) : target_(target) {
  glGenBuffers(1, &id_);
}

StreamBuffer::~StreamBuffer() {
  glDeleteBuffers(1, &id_);
}

size_t StreamBuffer::Write(const void* data, size_t bytes) {
  glBindBuffer(target_, id_);
  if (bytes == 0) return 0;
  if (used_ + bytes > capacity_) {
    capacity_ = std::max({capacity_, kLeastCapacity, bytes * 4});
    glBufferData(target_, static_cast<GLsizeiptr>(capacity_), nullptr, GL_STREAM_DRAW);
    used_ = 0;
  }
  const size_t offset = used_;
  WriteUnusedRange(target_, offset, bytes, data);
  used_ = (offset + bytes + kAlign - 1) / kAlign * kAlign;
  return offset;
}

}  // namespace platform
