#include <gtest/gtest.h>

#include "platform/font_atlas.h"
#include "platform/render_look.h"

namespace {

TEST(FontAtlas, TheGameFontLaysOutLinesThatGrowWithTheirText) {
  platform::FontAtlas font;
  ASSERT_EQ(font.Load(platform::RenderLook{}.font), std::nullopt) << "fonts-dejavu-core";
  EXPECT_EQ(font.Coverage().size(), static_cast<size_t>(font.AtlasWidth()) * font.AtlasHeight());
  // The atlas ends below its last row of glyphs, and every glyph lies inside it.
  EXPECT_EQ(font.AtlasWidth(), 1024);
  EXPECT_LE(font.AtlasHeight(), 512);
  EXPECT_EQ(font.AtlasHeight() & (font.AtlasHeight() - 1), 0);
  for (const auto& quad : font.Layout("Wg\u00FF\u2605\uFFFD", 0)) {
    EXPECT_GE(quad.uvMin.y, 0.f);
    EXPECT_LE(quad.uvMax.y, 1.f);
    EXPECT_LT(quad.uvMin.y, quad.uvMax.y);
  }
  EXPECT_GT(font.Measure("Level 12"), font.Measure("Level 1"));
  EXPECT_FLOAT_EQ(font.Measure("ab\nabc"), font.Measure("abc"));
  EXPECT_EQ(font.LineCount("one\ntwo\nthree"), 3);
  // Spaces take room but draw nothing; a second line sits one line lower.
  const auto quads = font.Layout("a b\nc", 0);
  ASSERT_EQ(quads.size(), 3u);
  EXPECT_GT(quads[1].min.x, quads[0].max.x);
  EXPECT_GT(quads[2].min.y, quads[0].min.y + 0.5f);
  // Centred lines share a middle.
  const auto centred = font.Layout("iiiiii\nW", 0.5f);
  const float w = font.Measure("iiiiii");
  EXPECT_NEAR((centred.back().min.x + centred.back().max.x) / 2, w / 2, 0.1f);
}

TEST(FontAtlas, MissingOrDamagedFontsAreErrorsNamingTheFile) {
  platform::FontAtlas font;
  auto error = font.Load("/no/such/font.ttf");
  ASSERT_TRUE(error.has_value());
  EXPECT_NE(error->find("/no/such/font.ttf"), std::string::npos);
  EXPECT_FALSE(font.Loaded());
}

// Loaded on a thread of its own while the window starts: the same atlas, the same errors.
TEST(FontAtlas, LoadedAheadItIsTheAtlasALoadMakes) {
  const platform::RenderLook look;
  platform::FontLoad ahead = platform::LoadFontAhead(look.font).Get();
  ASSERT_EQ(ahead.error, std::nullopt) << "fonts-dejavu-core";
  EXPECT_EQ(ahead.file, look.font);
  platform::FontAtlas font;
  ASSERT_EQ(font.Load(look.font), std::nullopt);
  EXPECT_EQ(ahead.atlas.Coverage(), font.Coverage());
  EXPECT_FLOAT_EQ(ahead.atlas.Measure("Level 12"), font.Measure("Level 12"));

  platform::FontLoad missing = platform::LoadFontAhead("/no/such/font.ttf").Get();
  ASSERT_TRUE(missing.error.has_value());
  EXPECT_NE(missing.error->find("/no/such/font.ttf"), std::string::npos);
  EXPECT_FALSE(missing.atlas.Loaded());
}

TEST(Utf8, MalformedBytesBecomeReplacementCharacters) {
  EXPECT_EQ(platform::DecodeUtf8("a\xC3\xA9z"), U"a\u00E9z");
  EXPECT_EQ(platform::DecodeUtf8("\xE2\x98\x85"), U"\u2605");
  EXPECT_EQ(platform::DecodeUtf8("x\xC3"), U"x\uFFFD");
  EXPECT_EQ(platform::DecodeUtf8("\xFFy"), U"\uFFFDy");
}

}  // namespace
