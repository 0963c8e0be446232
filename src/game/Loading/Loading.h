#pragma once
// Reloads a scene behind a loading screen whose bar follows the load's progress:
// the load runs in the background with its activation held, and is let through
// once its background part is done.

#include <memory>
#include <string>

#include "engine/component.h"
#include "engine/routine.h"

namespace engine {
class GameObject;
class SceneLoad;
class UiSlider;
}  // namespace engine

class Loading : public engine::Component {
 public:
  // Scene data; each may be left empty.
  engine::UiSlider* _progressBar = nullptr;
  engine::GameObject* _loadingScreen = nullptr;
  engine::GameObject* _winScreen = nullptr;

  // Starts the reload and returns at once.
  void LoadSceneWithLoadingScreen(const std::string& sceneToLoad);
  bool IsLoading() const { return loading_; }

 protected:
  void Start() override;

 private:
  engine::Routine LoadSceneAsync(std::string sceneToLoad);
  bool loading_ = false;
};

// The start-up scene's routine: the services' scene "Tracking" is loaded in
// addition while a bar fills for `_loadingTime`, then "MainScene" replaces it all.
class LoadingScene : public engine::Component {
 public:
  engine::GameObject* _loadingScreen = nullptr;
  engine::UiSlider* _progressSlider = nullptr;
  float _loadingTime = 3.f;

  const std::shared_ptr<engine::SceneLoad>& TrackingLoad() const { return tracking_; }

 protected:
  void Start() override;

 private:
  engine::Routine LoadScene();
  std::shared_ptr<engine::SceneLoad> tracking_;
};
