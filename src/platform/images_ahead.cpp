// What the renderer has made ahead of its first need: the font, loaded while the window
// starts, and images, made after the first frame and before their first showing.
// Making an image (drawing it, its mip levels, the upload) takes a few milliseconds and
// allocates: done when an emoji bubble first opened, it cost that frame; done before
// the first frame, it would hold that up.

#include "platform/renderer.h"
#include "platform/texture_cache.h"

namespace platform {

std::optional<std::string> Renderer::TakeFont(engine::Task<FontLoad> ahead) {
  if (ahead.Valid()) {
    FontLoad loaded = ahead.Get();
    if (loaded.file == look_.font) {
      font_ = std::move(loaded.atlas);
      return loaded.error;
    }
  }
  return font_.Load(look_.font);
}

bool Renderer::MakeImageAhead() {
  if (!textures_) return false;
  while (imagesAheadNext_ < look_.imagesAhead.size()) {
    const std::string& name = look_.imagesAhead[imagesAheadNext_++];
    if (textures_->Has(name)) continue;  // shown already
    textures_->Get(name);
    textures_->MakePending();
    ++imagesAheadMade_;
    return true;
  }
  return false;
}

}  // namespace platform
