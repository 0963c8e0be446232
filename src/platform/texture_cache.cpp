#include "platform/texture_cache.h"

#include <cctype>

#include "engine/log.h"
#include "platform/generated_images.h"
#include "platform/png_io.h"

namespace platform {

namespace {
bool SafeName(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) return false;
  return true;
}
}  // namespace

TextureCache::~TextureCache() {
  for (auto& [name, id] : textures_) glDeleteTextures(1, &id);
}

GLuint TextureCache::Put(const std::string& name, const Image& image) {
  GLuint id = 0;
  if (auto it = textures_.find(name); it != textures_.end()) {
    id = it->second;
  } else {
    glGenTextures(1, &id);
    textures_.emplace(name, id);
  }
  glBindTexture(GL_TEXTURE_2D, id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               image.pixels.data());
  glGenerateMipmap(GL_TEXTURE_2D);
  return id;
}

GLuint TextureCache::Get(std::string_view name) {
  if (auto it = textures_.find(name); it != textures_.end()) return it->second;
  const std::string key(name);
  if (auto generated = GenerateImage(name)) return Put(key, *generated);
  // Only plain names reach the file system: a sprite cannot point outside the folder.
  if (SafeName(name)) {
    const std::filesystem::path file = imagesDir_ / (key + ".png");
    std::error_code ec;
    if (std::filesystem::exists(file, ec)) {
      PngRead read = ReadPng(file);
      if (read.error.empty()) return Put(key, read.image);
      engine::Log::Warning("image " + key + ": " + read.error);
    } else {
      engine::Log::Warning("image " + key + ": no generated image of that name and no " +
                           file.string());
    }
  } else {
    engine::Log::Warning("image '" + key + "': not a plain image name");
  }
  Image missing(8, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      uint8_t* px = missing.At(x, y);
      const bool on = ((x / 2) + (y / 2)) % 2 == 0;
      px[0] = on ? 255 : 40;
      px[1] = 0;
      px[2] = on ? 255 : 40;
      px[3] = 255;
    }
  return Put(key, missing);
}

}  // namespace platform
