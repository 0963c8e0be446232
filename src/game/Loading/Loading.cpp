#include "Loading/Loading.h"

#include <algorithm>

#include "Level/MainScene.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/ui_graphics.h"
#include "engine/world.h"

namespace {
constexpr float kHeldProgress = 0.9f;
}

void Loading::Start() {
  if (_loadingScreen) _loadingScreen->SetActive(false);
}

void Loading::LoadSceneWithLoadingScreen(const std::string& sceneToLoad) {
  StartRoutine(LoadSceneAsync(sceneToLoad));
}

engine::Routine Loading::LoadSceneAsync(std::string sceneToLoad) {
  loading_ = true;
  if (_loadingScreen) {
    _loadingScreen->SetActive(true);
    if (_winScreen) _winScreen->SetActive(false);
  }
  std::shared_ptr<engine::SceneLoad> load = GetWorld().Scenes().LoadSceneAsync(sceneToLoad);
  load->SetAllowSceneActivation(false);
  while (true) {
    if (load->IsDone()) {
      if (_loadingScreen) _loadingScreen->SetActive(false);
      co_return;
    }
    const float p = load->Progress();
    if (_progressBar) _progressBar->SetValue(std::clamp(p / kHeldProgress, 0.f, 1.f));
    if (p >= kHeldProgress) load->SetAllowSceneActivation(true);
    co_await engine::NextFrame{};
  }
}

void LoadingScene::Start() {
  StartRoutine(LoadScene());
}

// "Tracking" holds the run's services. Its activation is held while the bar
// fills and let through together with the request for "MainScene": a load held
// for good would keep every later load waiting, and the services must have
// registered before the level scene's controller wakes. The two activate in
// request order in the same frame, so they do.
engine::Routine LoadingScene::LoadScene() {
  engine::SceneManager& scenes = GetWorld().Scenes();
  tracking_ = scenes.LoadSceneAsync(kTrackingScene, engine::LoadSceneMode::Additive);
  tracking_->SetAllowSceneActivation(false);
  if (_progressSlider) {
    _progressSlider->SetValue(0);
    engine::UiSlider* slider = _progressSlider;
    engine::Tweens(GetWorld())
        .Value(*slider, 0.f, kHeldProgress, _loadingTime,
               [slider](float value) { slider->SetValue(value); })
        .SetEase(engine::Ease::InOutCubic);
  }
  co_await engine::WaitForSeconds{_loadingTime};
  std::shared_ptr<engine::SceneLoad> tracking = tracking_;
  tracking->SetAllowSceneActivation(true);
  scenes.LoadSceneAsync(kLevelScene);
}
