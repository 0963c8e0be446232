#pragma once
// A GL buffer that a frame's vertex data is appended to. Each write lands after the
// last, in a range GL is told it may take without waiting (nothing drawn reads it
// yet), and only when the buffer is full does it get a fresh store (orphaning: GL
// keeps the old one for the draws still reading it). So a frame's data goes to the
// driver without a wait or a new store, where glBufferSubData over data a queued draw
// still reads makes the driver finish those draws first. Needs a current GL context.

#include <cstddef>

#include "gl_api.h"

namespace platform {

class StreamBuffer {
 public:
  explicit StreamBuffer(GLenum target);
  ~StreamBuffer();
  StreamBuffer(const StreamBuffer&) = delete;
  StreamBuffer& operator=(const StreamBuffer&) = delete;

  // Binds the buffer to its target, copies `bytes` of `data` into it and answers the
  // offset they start at.
  size_t Write(const void* data, size_t bytes);
  GLuint Id() const { return id_; }

 private:
  GLenum target_;
  GLuint id_ = 0;
  size_t capacity_ = 0, used_ = 0;
};

}  // namespace platform
