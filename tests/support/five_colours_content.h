#pragma once
// A copy of the game's content whose level 2 runs out of space on cue: the test level
// of five one-colour boats (four boats of other colours than the head passenger's fill
// the ordinary docks). Levels 3 and 4 are the shipped levels 2 and 3; past the last
// file the game draws a level at random, so the extra file keeps level 3 itself.

#include <filesystem>

namespace test {

inline void CopyContentWithFiveColoursLevel(const std::filesystem::path& shipped,
                                            const std::filesystem::path& fiveColours,
                                            const std::filesystem::path& content) {
  namespace fs = std::filesystem;
  fs::copy(shipped, content, fs::copy_options::recursive);
  fs::remove_all(content / "levels");
  fs::create_directories(content / "levels");
  fs::copy_file(fiveColours, content / "levels" / "level_002.json");
  fs::copy_file(shipped / "levels" / "level_002.json", content / "levels" / "level_003.json");
  fs::copy_file(shipped / "levels" / "level_003.json", content / "levels" / "level_004.json");
}

}  // namespace test
