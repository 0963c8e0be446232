#pragma once
// A linked GLSL program and its uniform locations, read once after linking: asking
// the driver by name on every draw costs a string lookup in it each time. Needs a
// current GL context.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gl_api.h"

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

  // Returns the compiler's or linker's complaint, or nothing. With `binaries` (a folder),
  // the program loads from the binary kept there for these sources when there is one,
  // and is kept there once linked when there is not (program_binaries.h).
  std::optional<std::string> Build(const char* name, const char* vertex, const char* fragment,
                                   const std::filesystem::path& binaries = {});
  // The program was loaded from a kept binary, not compiled.
  bool FromBinary() const { return fromBinary_; }
  void Use() const { glUseProgram(id_); }
  // -1 for a name the program does not use, as GL answers.
  GLint Uniform(const char* name) const;

 private:
  std::optional<std::string> CompileAndLink(const char* name, const char* vertex,
                                            const char* fragment);
  void ReadUniforms();

  GLuint id_ = 0;
  bool fromBinary_ = false;
  std::vector<std::pair<std::string, GLint>> uniforms_;
};

}  // namespace platform
