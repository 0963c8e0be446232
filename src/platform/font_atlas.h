#pragma once
// One typeface rasterised once into an atlas of glyph coverage (one byte a pixel,
// drawn as white with that alpha), with the metrics to lay out lines of text at any
// size. The atlas pixels are only needed until they are uploaded.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/background/background.h"
#include "engine/math.h"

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

  // AtlasWidth() by AtlasHeight() pixels (each a power of two), rows top to bottom;
  // empty once released.
  const std::vector<uint8_t>& Coverage() const { return coverage_; }
  int AtlasWidth() const { return width_; }
  int AtlasHeight() const { return height_; }
  void ReleaseCoverage() { std::vector<uint8_t>().swap(coverage_); }
  bool Loaded() const { return loaded_; }
  // Width in em units of the widest line.
  float Measure(std::string_view text) const;
  // Lines break at '\n'; `align` 0 left, 0.5 centre, 1 right within the widest line.
  std::vector<GlyphQuad> Layout(std::string_view text, float align) const;
  // The same into `out` (cleared first), whose room is kept between calls.
  void Layout(std::string_view text, float align, std::vector<GlyphQuad>& out) const;
  int LineCount(std::string_view text) const;
  float Ascent() const { return ascent_; }

 private:
  const Glyph* Find(char32_t c) const;
  std::vector<std::pair<char32_t, Glyph>> glyphs_;
  std::vector<uint8_t> coverage_;
  int width_ = 0;
  int height_ = 0;
  bool loaded_ = false;
  float ascent_ = 0.8f;  // em units from the line top to the baseline
};

// A font rasterised beside the caller (a few milliseconds of FreeType), so the renderer
// can build its programs meanwhile (where there are no threads, it is done when taken);
// `error` as Load gives it.
struct FontLoad {
  std::filesystem::path file;
  FontAtlas atlas;
  std::optional<std::string> error;
};
engine::Task<FontLoad> LoadFontAhead(std::filesystem::path file, int pixelSize = 64);

// UTF-8 to code points; a malformed byte becomes U+FFFD.
std::u32string DecodeUtf8(std::string_view text);
// The code point at byte `i` of `text`, moving `i` past it (as DecodeUtf8 reads it).
char32_t NextCodePoint(std::string_view text, size_t& i);

}  // namespace platform
