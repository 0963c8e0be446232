#include "platform/gl_target.h"

namespace platform {

std::string ShaderPrelude(ShaderStage stage) {
  if (stage == ShaderStage::Vertex)
    return "#version 330 core\n#define CLIP(distance) gl_ClipDistance[0] = (distance)\n";
  return "#version 330 core\n#define CLIP_DISCARD\n";
}

void SetPlaneClipping(bool on) {
  if (on)
    glEnable(GL_CLIP_DISTANCE0);
  else
    glDisable(GL_CLIP_DISTANCE0);
}

void UploadCoverage(const uint8_t* coverage, int, int, const TexelUpload& upload) {
  upload(coverage, 1, GL_R8, GL_RED);
  const GLint swizzle[] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
  glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
}

}  // namespace platform
