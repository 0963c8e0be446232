#pragma once
// GL textures by image name, made on first use: one of our generated images, else
// content/images/NAME.png, else a checker that shows what is missing (logged once).
// Needs a current GL context for its whole life.

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gl_api.h"
#include "platform/image.h"

namespace platform {

class TextureCache {
 public:
  explicit TextureCache(std::filesystem::path imagesDir) : imagesDir_(std::move(imagesDir)) {}
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // A generated image not made yet gets its texture name now and its pixels at the next
  // MakePending, so the several a first frame needs are drawn side by side.
  GLuint Get(std::string_view name);
  // Draws the generated images asked for since the last call, on threads of their own
  // when there are several, and uploads them. Costs nothing when none are waiting.
  void MakePending();
  GLuint White() { return Get("white"); }
  // Uploads an image under a name of the caller's.
  GLuint Put(const std::string& name, const Image& image);
  // One byte a pixel, sampled as white with that byte as alpha (the font atlas).
  GLuint PutCoverage(const std::string& name, int width, int height, const uint8_t* coverage);
  size_t Count() const { return textures_.size(); }
  bool Has(std::string_view name) const { return textures_.find(name) != textures_.end(); }
  // The name a texture was made under; empty for one not made here. A look-up through
  // every texture, for diagnostics.
  std::string_view NameOf(GLuint texture) const {
    for (const auto& [name, id] : textures_)
      if (id == texture) return name;
    return {};
  }

 private:
  GLuint Bind(const std::string& name);
  std::filesystem::path imagesDir_;
  std::map<std::string, GLuint, std::less<>> textures_;
  std::vector<std::pair<std::string_view, GLuint>> pending_;  // generated names
};

}  // namespace platform
