// Smooth edges: a frame is drawn into a multisampled picture of the renderer's own and
// resolved into the framebuffer it was meant for, only where it was drawn (the scissor
// of a partial redraw cuts the resolve too). The multisampled picture keeps what it
// holds between frames, so a partial redraw draws over the last frame there as it
// would in the target.

#include <algorithm>
#include <string_view>

#include "engine/log.h"
#include "gl_api.h"
#include "platform/gl_target.h"
#include "platform/offscreen_target.h"
#include "platform/renderer.h"

namespace platform {

namespace {
// Mesa's llvmpipe and softpipe, and SwiftShader (headless Chromium) draw on the CPU:
// there four samples a pixel cost each frame about three times its work.
bool SoftwareRasteriser() {
  const std::string name = RasteriserName();
  const std::string_view renderer = name;
  for (std::string_view soft : {"llvmpipe", "softpipe", "SwiftShader"})
    if (renderer.find(soft) != std::string_view::npos) return true;
  return false;
}
}  // namespace

bool Renderer::SetSmoothEdges(SmoothEdges mode) {
  GLint most = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &most);
  samples_ = std::min(look_.multisample, static_cast<int>(most));
  if (samples_ < 2 || mode == SmoothEdges::Off ||
      (mode == SmoothEdges::Auto && SoftwareRasteriser()))
    samples_ = 0;
  multisampled_.reset();
  Invalidate();  // what the target holds was drawn the other way
  return samples_ > 0;
}

bool Renderer::BeginMultisample(int width, int height) {
  if (samples_ == 0) return false;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &resolveInto_);
  if (!multisampled_ || multisampled_->Width() != width || multisampled_->Height() != height) {
    multisampled_.reset();  // the old picture's memory goes before the new one is taken
    multisampled_ = std::make_unique<OffscreenTarget>(width, height, samples_);
    if (!multisampled_->Complete()) {
      engine::Log::Warning("the OpenGL driver cannot draw " + std::to_string(samples_) +
                           " samples a pixel; edges are drawn unsmoothed");
      multisampled_.reset();
      samples_ = 0;
      return false;
    }
  }
  multisampled_->Bind();
  return true;
}

void Renderer::ResolveMultisample() {
  const int w = multisampled_->Width(), h = multisampled_->Height();
  glBindFramebuffer(GL_READ_FRAMEBUFFER, multisampled_->Framebuffer());
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(resolveInto_));
  glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(resolveInto_));
}

}  // namespace platform
