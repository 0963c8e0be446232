#pragma once
// The VIP selection mode: while set, the next tapped boat goes to the VIP dock.

#include "Common/DataAsset.h"

class OpenVipSlotSO : public DataAsset {
 public:
  bool IsVipSlot = false;
};
