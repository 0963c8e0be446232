#pragma once
// The level files: entry i holds the text of level i + 2 (level 1 is the tutorial map).

#include <string>
#include <vector>

#include "Common/DataAsset.h"

struct LevelText {
  std::string name;  // where it came from, for error messages
  std::string text;
};

class LevelMapDataSO : public DataAsset {
 public:
  std::vector<LevelText> LevelMapDataList;
};
