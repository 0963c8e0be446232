#pragma once
// What the player asks of the app as a whole, as a phone reports it to a game: the
// back key (Esc on the desktop), which the game may take for itself (the pause panel),
// and a quit the game asks for (its quit button), which the platform carries out after
// the frame.

#include <functional>

namespace engine {

class World;

class AppRequests {
 public:
  // The back key was pressed. True when the game took it; false leaves it to the
  // platform (the window then closes).
  bool Back();
  // One taker at a time, known by `owner`; a later one replaces it.
  void SetBackTaker(const void* owner, std::function<bool()> take);
  // Only `owner`'s own taker is removed.
  void ClearBackTaker(const void* owner);

  void AskQuit() { quitAsked_ = true; }
  bool QuitAsked() const { return quitAsked_; }

 private:
  const void* owner_ = nullptr;
  std::function<bool()> take_;
  bool quitAsked_ = false;
};

// The world's requests, made on first use.
AppRequests& Requests(World& world);

}  // namespace engine
