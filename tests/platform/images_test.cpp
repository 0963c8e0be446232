/*
 * Checks that the generated pictures are visible and can be told apart, and that PNG files survive
 * a round trip. Images are compared through their raw bytes, four to a pixel with alpha last. The
 * PNG test works in a temporary folder of its own process and expects failures as error texts
 * naming the file, along with an empty image.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "platform/generated_images.h"
#include "platform/png_io.h"

namespace {

namespace fs = std::filesystem;

// Counts the pixels that are more than half opaque; starting at 3 and stepping by 4 visits just
// the alpha bytes.
int Covered(const platform::Image& image) {
  int n = 0;
  for (size_t i = 3; i < image.pixels.size(); i += 4) n += image.pixels[i] > 128;
  return n;
}

TEST(GeneratedImages, EveryNameMakesAnImageWithSomethingOnIt) {
  for (std::string_view name : platform::GeneratedImageNames()) {
    auto image = platform::GenerateImage(name);
    ASSERT_TRUE(image) << name;
    EXPECT_GT(Covered(*image), image->width * image->height / 20) << name;
  }
  EXPECT_FALSE(platform::GenerateImage("no_such_image"));
}

TEST(GeneratedImages, TheNineColourSymbolsHaveNineDifferentShapes) {
  std::vector<platform::Image> symbols;
  for (std::string_view name : platform::GeneratedImageNames())
    if (name.starts_with("symbol_")) symbols.push_back(*platform::GenerateImage(name));
  ASSERT_EQ(symbols.size(), 9u);
  // The white shapes of any two differ in at least 5 % of the image.
  auto white = [](const platform::Image& image, size_t i) {
    // Brightness is judged by the first colour byte alone, which is enough to separate the white
    // shape from a background that is dark in that channel.
    return image.pixels[i + 3] > 128 && image.pixels[i] > 200;
  };
  for (size_t a = 0; a < symbols.size(); ++a)
    for (size_t b = a + 1; b < symbols.size(); ++b) {
      int differ = 0;
      // One index walks both images, so they must have the same size.
      for (size_t i = 0; i < symbols[a].pixels.size(); i += 4)
        differ += white(symbols[a], i) != white(symbols[b], i);
      // 128 * 128 * 5 / 100 is 819 in whole numbers, so at least 820 pixels have to differ.
      EXPECT_GT(differ, 128 * 128 * 5 / 100) << a << " vs " << b;
    }
}

TEST(Png, WrittenImagesReadBackAndBadFilesAreNamed) {
  const fs::path dir = fs::temp_directory_path() / ("dockside-png-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const platform::Image original = *platform::GenerateImage("emoji_happy");
  ASSERT_EQ(platform::WritePng(dir / "a.png", original), std::nullopt);
  const platform::PngRead back = platform::ReadPng(dir / "a.png");
  ASSERT_EQ(back.error, "");
  EXPECT_EQ(back.image.width, original.width);
  EXPECT_EQ(back.image.pixels, original.pixels);

  // The temporary stream closes at the end of the statement, so the text is on disk before ReadPng
  // opens the file.
  std::ofstream(dir / "text.png") << "not a picture";
  // A correct PNG signature followed by a chunk name and then the end of the file: it passes a
  // check of the first eight bytes and must fail later.
  std::ofstream(dir / "cut.png", std::ios::binary)
      << std::string(reinterpret_cast<const char*>("\x89PNG\r\n\x1a\n"), 8) << "IHDR";
  for (const char* name : {"text.png", "cut.png", "missing.png"}) {
    const platform::PngRead bad = platform::ReadPng(dir / name);
    EXPECT_NE(bad.error.find(name), std::string::npos) << bad.error;
    EXPECT_TRUE(bad.image.Empty());
  }
  // The parent folders don't exist, and WritePng is expected to report that rather than create
  // them.
  auto error = platform::WritePng(dir / "no" / "dir" / "x.png", original);
  ASSERT_TRUE(error);
  EXPECT_NE(error->find("x.png"), std::string::npos);
  fs::remove_all(dir);
}

}  // namespace
