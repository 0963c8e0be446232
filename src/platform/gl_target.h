#pragma once
// What the renderer does differently on the GL it runs on: desktop OpenGL 3.3 core, or
// WebGL2 (OpenGL ES 3.0) in the page. Each has its own definitions (desktop/, web/).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "gl_api.h"

namespace platform {

enum class ShaderStage { Vertex, Fragment };

// The lines every program's source starts with: the GLSL version, and the clip below
// a plane, which the shaders ask for as CLIP(distance) in the vertex stage and
// CLIP_DISCARD at the top of the fragment stage's main. Desktop GL clips with
// gl_ClipDistance; ES 3.0 has none, and a fragment below the plane is discarded.
std::string ShaderPrelude(ShaderStage stage);

// The name of the rasteriser that draws, as its driver gives it (desktop GL's
// GL_RENDERER; in a browser the unmasked renderer where it tells, else "").
std::string RasteriserName();

// Turns the clip below the programs' plane on or off. Off, no fragment is clipped.
void SetPlaneClipping(bool on);

// Uploads one byte a pixel so that it samples as white with the byte as alpha, through
// `upload` (the caller's mip-level maker): as one channel read through a swizzle on the
// desktop, as RGBA where textures have no swizzle.
using TexelUpload =
    std::function<void(const uint8_t* texels, int channels, GLenum internal, GLenum format)>;
void UploadCoverage(const uint8_t* coverage, int width, int height, const TexelUpload& upload);

// Copies `bytes` of `data` to `offset` of the buffer bound to `target`, a range no draw
// issued yet reads: mapped without a wait on the desktop, by glBufferSubData in the page
// (WebGL maps no buffers; its copy of an unused range does not wait either).
void WriteUnusedRange(GLenum target, size_t offset, size_t bytes, const void* data);

}  // namespace platform
