// Content read once per process serves later sessions only while the file on disk is
// the one it was read from.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "../../engine/store/scratch_dir.h"
#include "Level/Content/ContentNode.h"
#include "Level/Content/FileCache.h"
#include "Level/LevelAssets.h"

namespace {

namespace fs = std::filesystem;
const fs::path kShippedContent = DOCKSIDE_CONTENT_DIR;

void WriteCacheFile(const fs::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

std::string LevelTextOf(const fs::path& file) {
  auto level = ReadLevelFile(file);
  return std::get<LevelText>(level).text;
}

TEST(FileCache, ASettledFileIsParsedOnceAndReadOnce) {
  const std::string scene = (kShippedContent / "scene.json").string();
  ASSERT_TRUE(SettledStamp(scene));
  EXPECT_EQ(LoadContentFile(scene).Root(), LoadContentFile(scene).Root());

  const fs::path level = kShippedContent / "levels" / "level_005.json";
  std::ifstream in(level, std::ios::binary);
  const std::string onDisk{std::istreambuf_iterator<char>(in), {}};
  EXPECT_EQ(LevelTextOf(level), onDisk);
  EXPECT_EQ(LevelTextOf(level), onDisk);
}

TEST(FileCache, AFileJustWrittenIsReadAgainEachTime) {
  test::ScratchDir dir;
  const fs::path file = dir.Path() / "level.json";
  EXPECT_FALSE(SettledStamp(file.string())) << "missing";
  EXPECT_FALSE(SettledStamp(dir.Path().string())) << "a folder";
  // Same size, within one tick of the file clock: only the change time's age tells.
  for (const std::string text : {R"({"n": 1})", R"({"n": 2})", R"({"n": 3})"}) {
    WriteCacheFile(file, text);
    EXPECT_FALSE(SettledStamp(file.string()));
    EXPECT_EQ(LevelTextOf(file), text);
    EXPECT_EQ(LoadContentFile(file.string())["n"].Int(), text[6] - '0');
  }
}

TEST(FileCache, AFolderIsRefusedAsAContentFileSettledOrNot) {
  test::ScratchDir dir;
  for (const fs::path& folder : {kShippedContent / "levels", dir.Path()}) {
    try {
      LoadContentFile(folder.string());
      ADD_FAILURE() << folder << " was read";
    } catch (const ContentError& e) {
      EXPECT_EQ(std::string(e.what()), folder.string() + ": is a folder, not a content file");
    }
  }
}

std::vector<std::string> LevelNames(const fs::path& content) {
  std::vector<std::string> names;
  const std::unique_ptr<LevelAssets> assets = LevelAssets::Load(content);
  for (const LevelText& level : assets->levelMap.LevelMapDataList)
    names.push_back(fs::path(level.name).filename().string());
  return names;
}

// The level folder's listing is kept like a file's text: a folder whose entries just
// came or went is listed again, and the shipped one lists the same files each time.
TEST(FileCache, ALevelFolderIsListedAgainOnceAnEntryComesOrGoes) {
  const std::vector<std::string> shipped = LevelNames(kShippedContent);
  ASSERT_GT(shipped.size(), 2u);
  EXPECT_TRUE(std::is_sorted(shipped.begin(), shipped.end()));
  EXPECT_EQ(LevelNames(kShippedContent), shipped);

  test::ScratchDir dir;
  fs::copy(kShippedContent, dir.Path(), fs::copy_options::recursive);
  const fs::path levels = dir.Path() / "levels";
  EXPECT_EQ(LevelNames(dir.Path()), shipped);
  fs::copy_file(levels / shipped.front(), levels / "level_000.json");
  fs::create_directory(levels / "level_001.json");  // a folder is no level file
  std::vector<std::string> added = LevelNames(dir.Path());
  ASSERT_EQ(added.size(), shipped.size() + 1);
  EXPECT_EQ(added.front(), "level_000.json");
  fs::remove(levels / "level_000.json");
  fs::remove(levels / shipped.back());
  const std::vector<std::string> removed(shipped.begin(), shipped.end() - 1);
  EXPECT_EQ(LevelNames(dir.Path()), removed);
}

}  // namespace
