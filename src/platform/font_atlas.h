#pragma once
// One typeface rasterised once into an atlas of glyphs (white, coverage in alpha),
// with the metrics to lay out lines of text at any size.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"
#include "platform/image.h"

namespace platform {

struct Glyph {
  engine::Vec2 uvMin{0}, uvMax{0};  // in the atlas
  engine::Vec2 size{0};             // in em units (a line is 1 high)
  engine::Vec2 bearing{0};          // from the pen on the baseline to the top-left, y down
  float advance = 0;                // em units
};

// One glyph quad of laid-out text, in em units from the line box's top-left, y down.
struct GlyphQuad {
  engine::Vec2 min, max;
  engine::Vec2 uvMin, uvMax;
};

class FontAtlas {
 public:
  // Returns an error naming the file and the fault, or nothing.
  std::optional<std::string> Load(const std::filesystem::path& file, int pixelSize = 64);

  const Image& Atlas() const { return atlas_; }
  bool Loaded() const { return !atlas_.Empty(); }
  // Width in em units of the widest line.
  float Measure(std::string_view text) const;
  // Lines break at '\n'; `align` 0 left, 0.5 centre, 1 right within the widest line.
  std::vector<GlyphQuad> Layout(std::string_view text, float align) const;
  int LineCount(std::string_view text) const;
  float Ascent() const { return ascent_; }

 private:
  const Glyph* Find(char32_t c) const;
  std::vector<std::pair<char32_t, Glyph>> glyphs_;
  Image atlas_;
  float ascent_ = 0.8f;  // em units from the line top to the baseline
};

// UTF-8 to code points; a malformed byte becomes U+FFFD.
std::u32string DecodeUtf8(std::string_view text);

}  // namespace platform
