#pragma once
// The root of a user interface: every element below this object is laid out on it.
// Canvas units are reference pixels: the canvas is scaled so that its reference size
// fits the view (a 540 x 960 design fills a phone-shaped window and stays whole in
// any other), and it always covers the whole view, so a stretched backdrop covers all.

#include "engine/component.h"
#include "engine/math.h"

namespace engine {

class UiCanvas : public Component {
 public:
  Vec2 referenceSize{540, 960};
  // Canvases draw in ascending order; later ones are on top and hit first.
  int sortOrder = 0;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
