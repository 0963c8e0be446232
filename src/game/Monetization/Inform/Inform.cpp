/*
 * Opens and closes the overlay by storing the caller's callback, hooking the end of the panel
 * animation and starting it. OnOpened and OnClosed then take the callback out of its slot and call
 * it. With no animation they run directly, so the callback fires before Open or Close returns.
 */
#include "Monetization/Inform/Inform.h"

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/ui/ui_rect.h"
#include "engine/world.h"

namespace KX::Ad::Utils {

void Inform::OnEnable() {
  if (!Owner().GetTransform().Parent()) GetWorld().DontDestroyOnLoad(Owner());
}

bool Inform::FindAnimation() {
  if (!formAnimation) formAnimation = Owner().GetComponent<IAnimationInform>();
  if (!formAnimation)
    engine::Log::Warning("Inform: '" + Owner().Name() +
                         "' carries no panel animation; the overlay opens and closes at once");
  return formAnimation != nullptr;
}

void Inform::Open(std::function<void()> callback) {
  if (gobjCover) gobjCover->SetActive(true);
  onCompleted = std::move(callback);
  if (!FindAnimation()) {
    OnOpened();
    return;
  }
  formAnimation->onCompleted = [this] { OnOpened(); };
  formAnimation->Open();
}

void Inform::OnOpened() {
  // The slot is emptied before the call, so a callback that itself calls Open or Close can store a
  // new one without losing it.
  auto callback = std::move(onCompleted);
  onCompleted = nullptr;
  if (callback) callback();
}

void Inform::Close(std::function<void()> callback) {
  onCompleted = std::move(callback);
  // Looked up here too, so a Close before any Open finds the animation as Open does.
  if (!FindAnimation()) {
    OnClosed();
    return;
  }
  // Hooked before the animation starts, because ShowAnimation::Close completes within the call.
  formAnimation->onCompleted = [this] { OnClosed(); };
  formAnimation->Close();
}

void Inform::OnClosed() {
  if (gobjCover) gobjCover->SetActive(false);
  // This can clear the very function it was called from, which works because both animations call
  // a copy. It also comes before the callback, so a reopening there keeps its new hook.
  if (formAnimation) formAnimation->onCompleted = nullptr;
  auto callback = std::move(onCompleted);
  onCompleted = nullptr;
  if (callback) callback();
}

void Inform::SetBannerCoverActive(bool enable) {
  if (gobjBanner) gobjBanner->SetActive(enable);
}

void Inform::SetBannerHeight(float height) {
  if (!gobjBanner) return;
  if (auto* rect = gobjBanner->GetComponent<engine::UiRect>()) rect->sizeDelta.y = height;
}

void Inform::CM_Open() {
  Open([] { engine::Log::Info("open completed"); });
}

void Inform::CM_Close() {
  Close(nullptr);
}

}  // namespace KX::Ad::Utils
