#pragma once
// Whether the level in play has ended, won or lost. The level controller writes it;
// whatever acts on the board (taps, boosters, extra docks and their popups, the
// rewards of their ads) reads it and acts on nothing once it is set, so a level
// ends once. Set up false with each level.

#include "Common/DataAsset.h"

class LevelStateSO : public DataAsset {
 public:
  bool IsFinishLevel = false;
};
