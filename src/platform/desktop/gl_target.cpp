/*
 * Gives the renderer its desktop OpenGL 3.3 versions of shader preludes, plane clipping, coverage
 * upload and buffer writes. The functions keep no state and act on the current context.
 */
#include "platform/gl_target.h"

#include <cstring>

namespace platform {

std::string ShaderPrelude(ShaderStage stage) {
  if (stage == ShaderStage::Vertex)
    return "#version 330 core\n#define CLIP(distance) gl_ClipDistance[0] = (distance)\n";
  return "#version 330 core\n#define CLIP_DISCARD\n";
}

std::string RasteriserName() {
  const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return name ? name : "";
}

void SetPlaneClipping(bool on) {
  if (on)
    glEnable(GL_CLIP_DISTANCE0);
  else
    glDisable(GL_CLIP_DISTANCE0);
}

void UploadCoverage(const uint8_t* coverage, int, int, const TexelUpload& upload) {
  upload(coverage, 1, GL_R8, GL_RED);
  // Sampling yields (1, 1, 1, coverage), so the single stored channel acts as the alpha of white.
  const GLint swizzle[] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
  glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
}

void WriteUnusedRange(GLenum target, size_t offset, size_t bytes, const void* data) {
  // Unsynchronized mapping does not wait for draws still reading the buffer, so the caller must
  // pass a range that no pending draw uses.
  void* place =
      glMapBufferRange(target, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(bytes),
                       GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_UNSYNCHRONIZED_BIT);
  if (place == nullptr) {
    glBufferSubData(target, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(bytes), data);
    return;
  }
  std::memcpy(place, data, bytes);
  glUnmapBuffer(target);
}

}  // namespace platform
