#pragma once
// The level's passenger counts: how many to spawn (then how many still wait) and
// the range of run lengths of one colour in the queue, [Min, Max).

#include <cstdint>

#include "Common/DataAsset.h"

class SpawnNPCSO : public DataAsset {
 public:
  int32_t MaxNPC = 0;
  int32_t Min = 0;
  int32_t Max = 0;
};
