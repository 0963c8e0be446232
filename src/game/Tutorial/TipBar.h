#pragma once
// One-line tips shown once per player: a booster's description the first time the bar
// offers it, a hint the first time a level shows a new kind of boat (a hidden boat, a
// basement, a rail). Tips offered wait their turn and each shows for `_seconds` of game
// time on the tip bar, a hint with the tutorial's hand over what it is about. A tip
// counts as seen (stored at once) when it shows; one seen before is not offered again.
// The bar takes no taps, so play goes on under it; it gives way to the message bar.

#include <deque>
#include <string>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/multicast.h"
#include "engine/object.h"

namespace engine {
class GameObject;
class Transform;
class UiText;
}  // namespace engine

class TipBar : public engine::Component {
 public:
  engine::GameObject* _panel = nullptr;
  engine::UiText* _text = nullptr;
  engine::GameObject* _hand = nullptr;  // follows the hinted object, `_handOffset` above it
  engine::Vec3 _handOffset{0, 2, 0};
  float _seconds = 3.5f;
  // The message bar, which shares the tip bar's place: while it shows, the tip waits
  // out of sight, its time standing still.
  engine::GameObject* _yieldTo = nullptr;

  // Queues the tip `name` unless the player has seen it; `about` is what the hand
  // points at (none: no hand).
  void Offer(const std::string& name, const std::string& text, engine::GameObject* about = nullptr);
  // The tip on the bar now ("" when none).
  const std::string& Showing() const { return showing_; }

  // Raised with the tip's name as it shows.
  engine::Multicast<const std::string&> OnTipShown;

 protected:
  void Update() override;

 private:
  struct Tip {
    std::string name, text;
    engine::Ref<engine::GameObject> about;
  };
  void Next();
  void Hide();
  std::deque<Tip> waiting_;
  std::string showing_;
  engine::Ref<engine::GameObject> about_;
  float left_ = 0;
};
