#pragma once
// Whether the app has the player's attention, as a phone reports it to a game: lost
// when something else comes in front (another app, a full-screen ad of an SDK), back
// when the game is in front again. Two things decide it here: whether the player is in
// the app at all (the window's focus, or a scripted run's "lost"/"back"), and how many
// full-screen screens of the SDKs cover the game. The game has the focus when the player
// is in and nothing covers it.

#include "engine/multicast.h"

namespace engine {

class World;

class AppFocus {
 public:
  bool HasFocus() const { return playerIn_ && covers_ == 0; }

  // The player left the app (false) or came back (true).
  void SetPlayerIn(bool in);
  bool PlayerIn() const { return playerIn_; }

  // A full-screen screen of an SDK opens over the game, or closes. Every Cover is
  // matched by one Uncover.
  void Cover();
  void Uncover();
  int Covers() const { return covers_; }

  // Raised with the new state each time HasFocus changes, at once.
  Multicast<bool> onFocusChanged;

 private:
  void Changed(bool before);

  bool playerIn_ = true;
  int covers_ = 0;
};

// The world's focus, made on first use.
AppFocus& Focus(World& world);

}  // namespace engine
