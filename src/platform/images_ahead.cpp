// Images made ahead of their first showing. Making one (drawing it, its mip levels,
// the upload) takes a few milliseconds and allocates: done when an emoji bubble first
// opened, it cost that frame; done before the first frame, it would hold that up.

#include "platform/renderer.h"
#include "platform/texture_cache.h"

namespace platform {

bool Renderer::MakeImageAhead() {
  if (!textures_) return false;
  while (imagesAheadNext_ < look_.imagesAhead.size()) {
    const std::string& name = look_.imagesAhead[imagesAheadNext_++];
    if (textures_->Has(name)) continue;  // shown already
    textures_->Get(name);
    ++imagesAheadMade_;
    return true;
  }
  return false;
}

}  // namespace platform
