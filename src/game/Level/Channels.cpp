/*
 * Sets the role names in the constructor body, so a visitor passed to ForEachPlain finds a name on
 * every channel it is given.
 */
#include "Level/Channels.h"

Channels::Channels() {
  boatGone.name = "boat-gone";
  levelCleared.name = "level-cleared";
  continueLevel.name = "continue";
  outOfSpace.name = "out-of-space";
  reviveCancelled.name = "revive-cancelled";
  levelLost.name = "level-lost";
  boatMoving.name = "boat-moving";
  boostersUsed.name = "boosters-used";
  openExtraDock.name = "open-extra-dock";
  offerRevive.name = "offer-revive";
  showMessage.name = "show-message";
  hideMessage.name = "hide-message";
}
