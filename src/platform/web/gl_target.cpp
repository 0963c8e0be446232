#include "platform/gl_target.h"

#include <emscripten.h>

#include <vector>

namespace {
// WebGL's own renderer string is masked ("WebKit WebGL"); the debug extension tells
// which rasteriser draws, SwiftShader among them.
// clang-format off
EM_JS(void, UnmaskedRenderer, (char* out, int size), {
  var gl = typeof GLctx == "undefined" ? null : GLctx;
  var info = gl && gl.getExtension("WEBGL_debug_renderer_info");
  var name = info ? String(gl.getParameter(info.UNMASKED_RENDERER_WEBGL) || "") : "";
  stringToUTF8(name, out, size);
});
// clang-format on
}  // namespace

namespace platform {

std::string RasteriserName() {
  char name[256] = {};
  UnmaskedRenderer(name, sizeof name);
  return name;
}

std::string ShaderPrelude(ShaderStage stage) {
  const std::string version = "#version 300 es\nprecision highp float;\nprecision highp int;\n";
  if (stage == ShaderStage::Vertex)
    return version +
           "out float vClipDistance;\n#define CLIP(distance) vClipDistance = (distance)\n";
  return version +
         "in float vClipDistance;\n#define CLIP_DISCARD if (vClipDistance < 0.0) discard;\n";
}

// The discard needs no switch: without a clip the programs' plane is all zeros, and
// nothing lies below it.
void SetPlaneClipping(bool) {}

void UploadCoverage(const uint8_t* coverage, int width, int height, const TexelUpload& upload) {
  std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4, 255);
  for (size_t i = 0; i < static_cast<size_t>(width) * height; ++i) rgba[i * 4 + 3] = coverage[i];
  upload(rgba.data(), 4, GL_RGBA8, GL_RGBA);
}

void WriteUnusedRange(GLenum target, size_t offset, size_t bytes, const void* data) {
  glBufferSubData(target, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(bytes), data);
}

}  // namespace platform
