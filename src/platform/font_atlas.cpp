/*
 * Rasterises a fixed repertoire of characters into one coverage atlas with FreeType and lays out
 * UTF-8 text as textured quads from it. Load packs the glyphs in rows, turns their metrics into
 * units of one line height, and sorts them by code point for the binary search in Find. Measure
 * and Layout decode text with the same NextCodePoint and look glyphs up through Find, so widths
 * and quads agree. Load must have succeeded before text yields any quads.
 */
#include "platform/font_atlas.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
// Printable ASCII and the Latin-1 letters, plus a few signs the game's texts use.
std::u32string Repertoire() {
  std::u32string chars;
  for (char32_t c = 32; c < 127; ++c) chars.push_back(c);
  for (char32_t c = 0xA0; c <= 0xFF; ++c) chars.push_back(c);
  for (char32_t c : {U'\u2026', U'\u2013', U'\u2014', U'\u2019', U'\u00D7', U'\u2605', U'\uFFFD'})
    chars.push_back(c);
  return chars;
}
}  // namespace

char32_t NextCodePoint(std::string_view text, size_t& i) {
  const auto b = static_cast<unsigned char>(text[i]);
  // The lead byte's high bits give the number of continuation bytes: 0xC3 >> 5 is 6, so one
  // follows. A stray continuation byte such as 0xA9 fits no pattern and gives -1.
  int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
  if (extra < 0 || (extra > 0 && i + static_cast<size_t>(extra) >= text.size())) {
    ++i;
    return U'\uFFFD';
  }
  // The mask keeps the lead byte's payload bits: for 0xC3 0xA9, 0xC3 & 0x1F is 3, and (3 << 6) |
  // 0x29 makes U+00E9.
  char32_t c = extra == 0 ? b : b & (0x3F >> extra);
  bool ok = true;
  for (int k = 1; k <= extra; ++k) {
    const auto n = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
    if ((n & 0xC0) != 0x80) ok = false;
    c = (c << 6) | (n & 0x3F);
  }
  // A bad sequence moves on by one byte only, so a valid character right after a broken lead byte
  // is still read.
  i += ok ? static_cast<size_t>(extra) + 1 : 1;
  return ok ? c : U'\uFFFD';
}

std::u32string DecodeUtf8(std::string_view text) {
  std::u32string out;
  for (size_t i = 0; i < text.size();) out.push_back(NextCodePoint(text, i));
  return out;
}

// Both error returns come before any member changes, so a failed load leaves an earlier font
// usable.
std::optional<std::string> FontAtlas::Load(const std::filesystem::path& file, int pixelSize) {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return file.string() + ": the font library did not start";
  FT_Face face = nullptr;
  if (FT_New_Face(library, file.c_str(), 0, &face) != 0) {
    FT_Done_FreeType(library);
    return file.string() + ": not a readable font file";
  }
  FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize));
  // FreeType gives these metrics in 1/64 pixel. Dividing by the line height makes one line exactly
  // 1 high, whatever pixelSize was.
  const float line = static_cast<float>(face->size->metrics.height) / 64.f;
  const float em = line > 0 ? line : static_cast<float>(pixelSize);
  ascent_ = static_cast<float>(face->size->metrics.ascender) / 64.f / em;

  // Rows are 1024 texels wide and added as glyphs fill them; the atlas ends at the
  // power of two above the last row, so the repertoire's 1024x512 is not kept (by the
  // driver, with its mip levels) as 1024x1024. Texels and their mip levels stay the same.
  const int side = 1024;
  // Blank texels between glyphs keep filtering at a glyph's edge from picking up its neighbour.
  const int pad = 2;
  std::vector<uint8_t> atlas;
  int penX = pad, penY = pad, rowHeight = 0;
  glyphs_.clear();
  std::vector<std::pair<int, int>> corners;  // each glyph's top left, in texels
  for (char32_t c : Repertoire()) {
    if (FT_Load_Char(face, c, FT_LOAD_RENDER) != 0) continue;
    const FT_GlyphSlot g = face->glyph;
    const int w = static_cast<int>(g->bitmap.width), h = static_cast<int>(g->bitmap.rows);
    if (penX + w + pad > side) {
      penX = pad;
      penY += rowHeight + pad;
      rowHeight = 0;
    }
    if (penY + h + pad > side) break;  // the atlas is full; the rest falls back to U+FFFD
    const size_t rows = static_cast<size_t>(penY + h + pad);
    if (atlas.size() < rows * side) atlas.resize(rows * side, 0);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        atlas[static_cast<size_t>(penY + y) * side + penX + x] =
            g->bitmap.buffer[y * g->bitmap.pitch + x];
    Glyph glyph;
    glyph.uvMax = {static_cast<float>(w), static_cast<float>(h)};  // in texels until the end
    glyph.size = {static_cast<float>(w) / em, static_cast<float>(h) / em};
    glyph.bearing = {static_cast<float>(g->bitmap_left) / em,
                     static_cast<float>(g->bitmap_top) / em};
    glyph.advance = static_cast<float>(g->advance.x) / 64.f / em;
    glyphs_.emplace_back(c, glyph);
    // Pushed in step with glyphs_, so index i means the same glyph in both; the sort has to wait
    // until the corners have been used.
    corners.emplace_back(penX, penY);
    penX += w + pad;
    rowHeight = std::max(rowHeight, h);
  }
  // Doubles up to the first power of two that holds the rows in use: 300 rows give 512. Only now
  // can v coordinates be worked out.
  int height = 1;
  while (static_cast<size_t>(height) * side < atlas.size()) height *= 2;
  atlas.resize(static_cast<size_t>(height) * side, 0);
  for (size_t i = 0; i < glyphs_.size(); ++i) {
    Glyph& glyph = glyphs_[i].second;
    const auto [x, y] = corners[i];
    glyph.uvMin = {static_cast<float>(x) / side, static_cast<float>(y) / height};
    glyph.uvMax = {static_cast<float>(x + glyph.uvMax.x) / side,
                   static_cast<float>(y + glyph.uvMax.y) / height};
  }
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  // The repertoire's last few signs are not in code point order, and Find needs them sorted.
  std::sort(glyphs_.begin(), glyphs_.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  coverage_ = std::move(atlas);
  width_ = side;
  height_ = height;
  loaded_ = true;
  return std::nullopt;
}

const Glyph* FontAtlas::Find(char32_t c) const {
  auto it = std::lower_bound(glyphs_.begin(), glyphs_.end(), c,
                             [](const auto& entry, char32_t key) { return entry.first < key; });
  if (it != glyphs_.end() && it->first == c) return &it->second;
  // The second call asks for U+FFFD itself, so the recursion ends there, with null if the atlas
  // lacks that glyph too.
  if (c != U'\uFFFD') return Find(U'\uFFFD');
  return nullptr;
}

float FontAtlas::Measure(std::string_view text) const {
  float widest = 0, width = 0;
  for (size_t i = 0; i < text.size();) {
    const char32_t c = NextCodePoint(text, i);
    if (c == U'\n') {
      widest = std::max(widest, width);
      width = 0;
      continue;
    }
    if (const Glyph* g = Find(c)) width += g->advance;
  }
  return std::max(widest, width);
}

int FontAtlas::LineCount(std::string_view text) const {
  return 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

std::vector<GlyphQuad> FontAtlas::Layout(std::string_view text, float align) const {
  std::vector<GlyphQuad> quads;
  Layout(text, align, quads);
  return quads;
}

void FontAtlas::Layout(std::string_view text, float align, std::vector<GlyphQuad>& quads) const {
  quads.clear();
  const float widest = Measure(text);
  // Lines split at the byte '\n', which UTF-8 never uses inside a longer sequence.
  size_t start = 0;
  float top = 0;
  // With <=, empty text and text ending in '\n' still get a last, empty line, which matches
  // LineCount.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    float width = 0;
    for (size_t i = 0; i < line.size();)
      if (const Glyph* g = Find(NextCodePoint(line, i))) width += g->advance;
    float pen = (widest - width) * align;
    const float baseline = top + ascent_;
    for (size_t i = 0; i < line.size();) {
      const Glyph* g = Find(NextCodePoint(line, i));
      if (!g) continue;
      // A glyph without pixels, such as a space, adds no quad but still moves the pen.
      if (g->size.x > 0 && g->size.y > 0) {
        const engine::Vec2 min(pen + g->bearing.x, baseline - g->bearing.y);
        quads.push_back({min, min + g->size, g->uvMin, g->uvMax});
      }
      pen += g->advance;
    }
    top += 1;
    start = end + 1;
  }
}

engine::Task<FontLoad> LoadFontAhead(std::filesystem::path file, int pixelSize) {
  // The task owns its copy of the path and builds its own atlas, so it shares nothing with the
  // caller while it runs.
  return engine::RunBeside([file = std::move(file), pixelSize] {
    FontLoad loaded{file, {}, std::nullopt};
    loaded.error = loaded.atlas.Load(file, pixelSize);
    return loaded;
  });
}

}  // namespace platform
