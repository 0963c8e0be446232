#pragma once
// Where boats go to reach each dock, in the order docks are filled.

#include <vector>

#include "Common/DataAsset.h"
#include "engine/math.h"

class SlotSO;

struct Destination {
  engine::Vec3 DestinationPosition{0.f};  // first of the approach: where the boat lines up
  engine::Vec3 RotatePoint{0.f};          // the berth
  SlotSO* PickupPoint = nullptr;
  bool IsLocked = false;  // this move attempt found the way out clear
};

class CheckPointSO : public DataAsset {
 public:
  std::vector<Destination> Destinations;

  void AddDestination(const engine::Vec3& destination, const engine::Vec3& rotateCheckPoint,
                      SlotSO* pickupSo, bool isLocked) {
    Destinations.push_back({destination, rotateCheckPoint, pickupSo, isLocked});
  }
};
