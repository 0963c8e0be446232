#pragma once
// The pause button and its panel: pausing freezes game time and shows the player's
// switches for music and sound (stored at once), resume (game time runs again at the
// scale it had) and quit (the app ends after the frame). The back key (Esc in the
// window) opens the panel, or resumes when it is open.

#include <string>

#include "engine/component.h"

namespace engine {
class GameObject;
class UiButton;
class UiText;
}  // namespace engine

class UIPause : public engine::Component {
 public:
  engine::UiButton* _pauseButton = nullptr;
  engine::GameObject* _obj = nullptr;  // the panel with its backdrop
  engine::UiButton* _musicButton = nullptr;
  engine::UiButton* _soundButton = nullptr;
  engine::UiButton* _resumeButton = nullptr;
  engine::UiButton* _quitButton = nullptr;
  engine::UiText* _musicText = nullptr;
  engine::UiText* _soundText = nullptr;
  std::string _musicOn = "Music: on", _musicOff = "Music: off";
  std::string _soundOn = "Sound: on", _soundOff = "Sound: off";

  bool IsPaused() const;
  void Pause();
  void Resume();
  void ToggleMusic();
  void ToggleSound();
  void Quit();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool TakeBack();
  void ShowSwitches();
  float scaleBefore_ = 1;
};
