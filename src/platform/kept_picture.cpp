#include "platform/kept_picture.h"

#include "gl_api.h"

namespace platform {

bool KeptPicture::Begin(int width, int height) {
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous_);
  if (!target_ || target_->Width() != width || target_->Height() != height) {
    target_.reset();  // the old picture's memory goes before the new one is taken
    target_ = std::make_unique<OffscreenTarget>(width, height);
    holds_ = false;
  }
  active_ = target_->Complete();
  if (!active_) return false;
  target_->Bind();
  return holds_;
}

void KeptPicture::End() {
  if (!active_) return;
  active_ = false;
  const int w = target_->Width(), h = target_->Height();
  glDisable(GL_SCISSOR_TEST);  // a blit is cut by the scissor too
  glBindFramebuffer(GL_READ_FRAMEBUFFER, target_->Framebuffer());
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(previous_));
  glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous_));
  holds_ = true;
}

}  // namespace platform
