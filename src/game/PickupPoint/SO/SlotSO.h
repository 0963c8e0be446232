#pragma once
// The shared state of one dock.

#include <cstdint>

#include "Common/DataAsset.h"

enum class ETypeOfSlot : int32_t { Free = 0, Ads = 1, Vip = 2 };

class SlotSO : public DataAsset {
 public:
  ETypeOfSlot TypeOfSlot = ETypeOfSlot::Free;
  bool IsFullSlot = false;  // a boat was sent here, sits here or is still leaving
  bool IsDocked = false;    // a boat entered and has not filled up yet
  bool IsPicking = false;   // a passenger has been sent to the boat now here
};
