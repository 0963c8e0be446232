#pragma once
// A pressable element. A press is a pointer going down on the button and coming up on
// it again (sliding off cancels), as players expect of buttons. A button that is not
// interactable ignores presses but still covers what lies under it.

#include "engine/component.h"
#include "engine/multicast.h"
#include "engine/render/color.h"

namespace engine {

class UiImage;

class UiButton : public Component {
 public:
  bool interactable = true;
  // While the pointer holds the button down it shows at this scale (press feedback).
  float pressedScale = 0.94f;
  // Listeners run in the order added; the usual (target, operation) rules apply.
  Multicast<> onClick;

  // The image whose colour the button shows: `targetGraphic` when set, else the image
  // on the button's own object.
  UiImage* targetGraphic = nullptr;
  UiImage* Image() const;
  void SetImageColor(const Color& color);

  // Runs the press listeners as a completed press would (when interactable).
  void Press();
  // The pointer went down on the button (true) or let go of it (false).
  void SetHeld(bool held);
  bool IsHeld() const { return held_; }

 private:
  bool held_ = false;
};

}  // namespace engine
