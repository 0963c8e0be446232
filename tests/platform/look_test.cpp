#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "app/content_dir.h"
#include "platform/generated_images.h"
#include "platform/render_look.h"
#include "platform/view_fit.h"

namespace {

namespace fs = std::filesystem;

TEST(RenderLook, TheContentsLookFileReads) {
  platform::RenderLook look;
  EXPECT_EQ(platform::LoadRenderLook(app::ContentDir({}) / "render" / "look.json", look),
            std::nullopt);
  EXPECT_EQ(look.referenceSize, engine::Vec2(540, 960));
  // Each image made ahead is one we generate: a misspelt one would be made as the
  // checker of a missing image.
  EXPECT_FALSE(look.imagesAhead.empty());
  const auto& generated = platform::GeneratedImageNames();
  for (const std::string& name : look.imagesAhead)
    EXPECT_NE(std::find(generated.begin(), generated.end(), name), generated.end()) << name;
}

TEST(RenderLook, AFaultyFileIsAnErrorNamingItAndTheField) {
  const fs::path file = fs::temp_directory_path() / ("look-" + std::to_string(getpid()) + ".json");
  struct Case {
    const char* text;
    const char* says;
  };
  const Case cases[] = {
      {"{", "not JSON text: parse error at line 1, column 2"},
      {"[1]", "not a JSON object"},
      {R"({"clearColor": "blue"})", "clearColor"},
      {R"({"light": {"direction": [0, 1]}})", "direction"},
      {R"({"motion": {"walkHz": "fast"}})", "walkHz"},
      {R"({"referenceSize": [0, 960]})", "referenceSize"},
      {R"({"imagesAhead": ["emoji_happy", 3]})", "imagesAhead"},
      {R"({"imagesAhead": "emoji_happy"})", "imagesAhead"},
      {R"({"partialRedrawUpToShare": 1.5})", "partialRedrawUpToShare"},
      {R"({"partialRedrawBoxes": 0})", "partialRedrawBoxes"},
      {R"({"idleFramesPerSecond": 0})", "idleFramesPerSecond"},
  };
  for (const Case& c : cases) {
    std::ofstream(file) << c.text;
    platform::RenderLook look;
    auto error = platform::LoadRenderLook(file, look);
    ASSERT_TRUE(error) << c.text;
    EXPECT_NE(error->find(file.string()), std::string::npos);
    EXPECT_NE(error->find(c.says), std::string::npos) << *error;
  }
  fs::remove(file);
}

TEST(FitView, TheViewFillsTheWholeWindowAtEveryShape) {
  struct Case {
    int w, h;
    platform::ViewRect view;
  };
  const Case cases[] = {
      {540, 960, {0, 0, 540, 960}},      // the phone
      {1080, 1920, {0, 0, 1080, 1920}},  // the phone at twice the density
      {1280, 720, {0, 0, 1280, 720}},    // a desktop: more water at the sides
      {400, 960, {0, 0, 400, 960}},      // narrower: no bands above and below
      {1080, 2400, {0, 0, 1080, 2400}},  // a tall phone: the title and bars at its edges
      {0, 0, {0, 0, 1, 1}},              // minimised
  };
  for (const Case& c : cases) EXPECT_EQ(platform::FitView(c.w, c.h), c.view) << c.w;
}

}  // namespace
