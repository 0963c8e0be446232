#pragma once
// A linked GLSL program and its uniform locations. Needs a current GL context.

#include <epoxy/gl.h>

#include <cstddef>
#include <optional>
#include <string>

namespace platform {

// GL takes offsets into the bound buffer as pointers.
inline const void* BufferOffset(size_t bytes) {
  return reinterpret_cast<const void*>(bytes);  // NOLINT(performance-no-int-to-ptr)
}

class GlProgram {
 public:
  GlProgram() = default;
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  // Returns the compiler's or linker's complaint, or nothing.
  std::optional<std::string> Build(const char* name, const char* vertex, const char* fragment);
  void Use() const { glUseProgram(id_); }
  GLint Uniform(const char* name) const { return glGetUniformLocation(id_, name); }

 private:
  GLuint id_ = 0;
};

}  // namespace platform
