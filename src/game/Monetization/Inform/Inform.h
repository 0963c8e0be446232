#pragma once
// The notice overlay shown before a full-screen ad the player did not ask for: a cover
// over the whole screen with an animated panel. Open calls back once the panel is up;
// Close once the panel is down and the cover gone. It also carries the strip behind
// the banner ad (the banner backdrop). One held callback: a second Open or Close before
// the first has called back replaces it.

#include <functional>

#include "Monetization/Inform/IAnimationInform.h"
#include "engine/component.h"

namespace engine {
class GameObject;
}

namespace KX::Ad::Utils {

class Inform : public engine::Component {
 public:
  // Scene data.
  engine::GameObject* gobjCover = nullptr;
  engine::GameObject* gobjBanner = nullptr;  // has a UiRect

  void Open(std::function<void()> onCompleted);
  void Close(std::function<void()> onCompleted);
  void SetBannerCoverActive(bool enable);
  void SetBannerHeight(float height);
  void CM_Open();
  void CM_Close();

  IAnimationInform* Animation() const { return formAnimation; }

 protected:
  void OnEnable() override;

 private:
  // The animation of this object, looked up once; false when it has none.
  bool FindAnimation();
  void OnOpened();
  void OnClosed();

  IAnimationInform* formAnimation = nullptr;
  std::function<void()> onCompleted;
};

}  // namespace KX::Ad::Utils
