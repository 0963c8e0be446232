#pragma once
// Colour groups and the passenger counts they feed.

#include <cstdint>
#include <vector>

#include "Common/DataAsset.h"

class TargetColorSO;

// One colour group: its colour now, and the passengers still to be queued.
class GroupSO : public DataAsset {
 public:
  int32_t Amount = 0;
  TargetColorSO* Color = nullptr;
};

// The order of colours in the queue: the queue fills by passes over this list.
class GroupTemplateSO : public DataAsset {
 public:
  std::vector<GroupSO*> Template;
};
