#pragma once
// Event channels: shared data assets, each carrying one kind of notification from
// whoever raises it to whoever listens. Listeners add themselves on activation and
// remove themselves, by the same (target, operation) pair, on deactivation.

#include <string>

#include "Common/DataAsset.h"
#include "engine/multicast.h"

class UnlockSlot;

// A channel with no payload.
class RaiseEventSO : public DataAsset {
 public:
  engine::Multicast<> OnEventRaised;
  void RaiseEvent() const { OnEventRaised.Raise(); }
};

// Kinds that only tell channels apart in the scene data.
class ShowBoosterEvent : public RaiseEventSO {};
class MovingEventSO : public RaiseEventSO {};
class RaiseShuffleEventSO : public RaiseEventSO {};
class RaiseSortEventSO : public RaiseEventSO {};
class RaiseVipSlotEventSO : public RaiseEventSO {};

// Carries the extra dock whose popup is to be shown.
class ShowPopupEventSO : public DataAsset {
 public:
  engine::Multicast<UnlockSlot*> OnEventRaised;
  void RaiseEvent(UnlockSlot* booster) const { OnEventRaised.Raise(booster); }
};

// Carries a message text and whether it stays up until hidden.
class ShowMessageEventSO : public DataAsset {
 public:
  engine::Multicast<const std::string&, bool> OnEventRaised;
  void RaiseEvent(const std::string& message, bool isLoop) const {
    OnEventRaised.Raise(message, isLoop);
  }
};

// Carries whether the message bar is shown or hidden.
class DisableMessageEventSO : public DataAsset {
 public:
  engine::Multicast<bool> OnEventRaised;
  void RaiseEvent(bool isActive) const { OnEventRaised.Raise(isActive); }
};
