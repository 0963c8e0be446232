#pragma once
// The channel instances of a level, one per role. Components hold pointers to
// these; two holders of the same instance are connected.

#include <string_view>

#include "Event/RaiseEventSO.h"

struct Channels {
  RaiseEventSO boatGone;
  RaiseEventSO levelCleared;
  RaiseEventSO continueLevel;
  RaiseEventSO outOfSpace;
  RaiseEventSO reviveCancelled;
  RaiseEventSO levelLost;
  MovingEventSO boatMoving;
  ShowBoosterEvent boostersUsed;
  ShowPopupEventSO openExtraDock;
  ShowPopupEventSO offerRevive;
  ShowMessageEventSO showMessage;
  DisableMessageEventSO hideMessage;
  // The plain popup's: nothing in play raises it yet.
  RaiseEventSO showPlainPopup;

  Channels();

  // Every parameterless channel with its role name ("boat-gone", ...).
  template <class Visit>
  void ForEachPlain(Visit visit) {
    visit(boatGone);
    visit(levelCleared);
    visit(continueLevel);
    visit(outOfSpace);
    visit(reviveCancelled);
    visit(levelLost);
    visit(static_cast<RaiseEventSO&>(boatMoving));
    visit(static_cast<RaiseEventSO&>(boostersUsed));
  }
};
