/*
 * Each setter notes the focus beforehand, changes the player flag or cover count, and lets Changed
 * compare, so listeners hear only real transitions: closing one of two covers raises nothing.
 */
#include "engine/focus/app_focus.h"

#include <cassert>

#include "engine/world.h"

namespace engine {

void AppFocus::SetPlayerIn(bool in) {
  const bool before = HasFocus();
  playerIn_ = in;
  Changed(before);
}

void AppFocus::Cover() {
  const bool before = HasFocus();
  ++covers_;
  Changed(before);
}

void AppFocus::Uncover() {
  assert(covers_ > 0 && "AppFocus::Uncover without a Cover");
  if (covers_ == 0) return;
  const bool before = HasFocus();
  --covers_;
  Changed(before);
}

void AppFocus::Changed(bool before) {
  const bool now = HasFocus();
  if (now != before) onFocusChanged.Raise(now);
}

AppFocus& Focus(World& world) {
  if (AppFocus* focus = world.GetSystem<AppFocus>()) return *focus;
  return world.AddSystem<AppFocus>();
}

}  // namespace engine
