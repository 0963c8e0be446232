#include "platform/texture_cache.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <vector>

#include "engine/background/background.h"
#include "engine/log.h"
#include "platform/generated_images.h"
#include "platform/gl_target.h"
#include "platform/png_io.h"

namespace platform {

namespace {
bool SafeName(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) return false;
  return true;
}
// The next mip level of a `channels`-byte-a-pixel image: each texel the rounded mean
// of the 2x2 block under it (an odd last row or column folds into its neighbour, as a
// box filter clamped at the edge does).
std::vector<uint8_t> HalfSize(const uint8_t* src, int w, int h, int channels, int& outW,
                              int& outH) {
  outW = w > 1 ? w / 2 : 1;
  outH = h > 1 ? h / 2 : 1;
  std::vector<uint8_t> out(static_cast<size_t>(outW) * outH * channels);
  for (int y = 0; y < outH; ++y) {
    const int y0 = std::min(2 * y, h - 1), y1 = std::min(2 * y + 1, h - 1);
    for (int x = 0; x < outW; ++x) {
      const int x0 = std::min(2 * x, w - 1), x1 = std::min(2 * x + 1, w - 1);
      for (int c = 0; c < channels; ++c) {
        auto at = [&](int px, int py) {
          return static_cast<unsigned>(src[(static_cast<size_t>(py) * w + px) * channels + c]);
        };
        const unsigned sum = at(x0, y0) + at(x1, y0) + at(x0, y1) + at(x1, y1);
        out[(static_cast<size_t>(y) * outW + x) * channels + c] =
            static_cast<uint8_t>((sum + 2) / 4);
      }
    }
  }
  return out;
}

// Uploads level 0 and every smaller level down to 1x1, made here: GL's own mipmap
// generator makes a software driver build a shader for it before the first frame.
void UploadWithMips(const uint8_t* pixels, int w, int h, int channels, GLenum internal,
                    GLenum format) {
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internal), w, h, 0, format, GL_UNSIGNED_BYTE,
               pixels);
  std::vector<uint8_t> level;
  const uint8_t* src = pixels;
  for (int l = 1; w > 1 || h > 1; ++l) {
    int nw = 0, nh = 0;
    std::vector<uint8_t> next = HalfSize(src, w, h, channels, nw, nh);
    glTexImage2D(GL_TEXTURE_2D, l, static_cast<GLint>(internal), nw, nh, 0, format,
                 GL_UNSIGNED_BYTE, next.data());
    level = std::move(next);
    src = level.data();
    w = nw;
    h = nh;
  }
}
}  // namespace

TextureCache::~TextureCache() {
  for (auto& [name, id] : textures_) glDeleteTextures(1, &id);
}

GLuint TextureCache::Bind(const std::string& name) {
  GLuint id = 0;
  if (auto it = textures_.find(name); it != textures_.end()) {
    id = it->second;
  } else {
    glGenTextures(1, &id);
    textures_.emplace(name, id);
  }
  glBindTexture(GL_TEXTURE_2D, id);
  return id;
}

GLuint TextureCache::Put(const std::string& name, const Image& image) {
  const GLuint id = Bind(name);
  UploadWithMips(image.pixels.data(), image.width, image.height, 4, GL_RGBA8, GL_RGBA);
  return id;
}

GLuint TextureCache::PutCoverage(const std::string& name, int width, int height,
                                 const uint8_t* coverage) {
  const GLuint id = Bind(name);
  // Sampled as white with the coverage in alpha, as an RGBA image of it would be.
  UploadCoverage(coverage, width, height,
                 [&](const uint8_t* texels, int channels, GLenum internal, GLenum format) {
                   UploadWithMips(texels, width, height, channels, internal, format);
                 });
  return id;
}

void TextureCache::MakePending() {
  if (pending_.empty()) return;
  std::vector<engine::Task<std::optional<Image>>> made;
  for (size_t i = 1; i < pending_.size(); ++i)
    made.push_back(engine::RunBeside([name = pending_[i].first] { return GenerateImage(name); }));
  std::optional<Image> first = GenerateImage(pending_[0].first);  // this thread's share
  for (size_t i = 0; i < pending_.size(); ++i) {
    const std::optional<Image> image = i == 0 ? std::move(first) : made[i - 1].Get();
    glBindTexture(GL_TEXTURE_2D, pending_[i].second);
    UploadWithMips(image->pixels.data(), image->width, image->height, 4, GL_RGBA8, GL_RGBA);
  }
  pending_.clear();
}

GLuint TextureCache::Get(std::string_view name) {
  if (auto it = textures_.find(name); it != textures_.end()) return it->second;
  const std::string key(name);
  const auto& generated = GeneratedImageNames();
  if (auto it = std::find(generated.begin(), generated.end(), name); it != generated.end()) {
    const GLuint id = Bind(key);
    pending_.emplace_back(*it, id);
    return id;
  }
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
