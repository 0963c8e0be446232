/*
 * Pauses the game by setting the world clock's scale to 0 while a panel is shown, and puts the
 * earlier scale back on resume. The panel's own active flag is the paused state; no second flag
 * can drift from it. Button clicks and the back key lead to the same Pause and Resume, and the
 * switches write to the player database first and then redraw their captions from it.
 */
#include "UI/UIPause.h"

#include "Audio/AudioManager.h"
#include "Storage/Db.h"
#include "engine/focus/app_requests.h"
#include "engine/game_object.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_graphics.h"
#include "engine/world.h"

void UIPause::OnEnable() {
  if (_pauseButton) _pauseButton->onClick.Add(this, &UIPause::Pause);
  if (_musicButton) _musicButton->onClick.Add(this, &UIPause::ToggleMusic);
  if (_soundButton) _soundButton->onClick.Add(this, &UIPause::ToggleSound);
  if (_resumeButton) _resumeButton->onClick.Add(this, &UIPause::Resume);
  if (_quitButton) _quitButton->onClick.Add(this, &UIPause::Quit);
  // The callback captures this, so OnDisable has to clear it before the component goes.
  engine::Requests(GetWorld()).SetBackTaker(this, [this] { return TakeBack(); });
}

void UIPause::OnDisable() {
  if (_pauseButton) _pauseButton->onClick.Remove(this, &UIPause::Pause);
  if (_musicButton) _musicButton->onClick.Remove(this, &UIPause::ToggleMusic);
  if (_soundButton) _soundButton->onClick.Remove(this, &UIPause::ToggleSound);
  if (_resumeButton) _resumeButton->onClick.Remove(this, &UIPause::Resume);
  if (_quitButton) _quitButton->onClick.Remove(this, &UIPause::Quit);
  engine::Requests(GetWorld()).ClearBackTaker(this);
  // A level scene that goes while paused leaves the game running.
  if (IsPaused()) GetWorld().GetClock().SetTimeScale(scaleBefore_);
}

bool UIPause::IsPaused() const {
  return _obj && _obj->ActiveSelf();
}

void UIPause::Pause() {
  // The IsPaused test protects scaleBefore_: a second Pause would store the 0 set by the first,
  // and Resume would then leave the game frozen.
  if (!_obj || IsPaused()) return;
  engine::Clock& clock = GetWorld().GetClock();
  scaleBefore_ = clock.TimeScale();
  clock.SetTimeScale(0.f);
  ShowSwitches();
  _obj->SetActive(true);
}

void UIPause::Resume() {
  if (!IsPaused()) return;
  _obj->SetActive(false);
  GetWorld().GetClock().SetTimeScale(scaleBefore_);
}

void UIPause::ToggleMusic() {
  // With no player database the switch counts as on, here as in ShowSwitches, so a press asks the
  // audio for off.
  const bool on = !(Storage::Db::player ? Storage::Db::player->MUSIC_ON() : true);
  if (Storage::Db::player) Storage::Db::player->MUSIC_ON(on);
  if (AudioManager* audio = AudioManager::Instance()) audio->SetMusicOn(on);
  ShowSwitches();
}

void UIPause::ToggleSound() {
  const bool on = !(Storage::Db::player ? Storage::Db::player->SOUND_ON() : true);
  if (Storage::Db::player) Storage::Db::player->SOUND_ON(on);
  if (AudioManager* audio = AudioManager::Instance()) audio->SetSoundOn(on);
  ShowSwitches();
}

void UIPause::Quit() {
  engine::Requests(GetWorld()).AskQuit();
}

bool UIPause::TakeBack() {
  // A disabled component leaves the back press untaken.
  if (!IsActiveAndEnabled()) return false;
  if (IsPaused())
    Resume();
  else
    Pause();
  return true;
}

void UIPause::ShowSwitches() {
  const Storage::PlayerDatabase* player = Storage::Db::player;
  if (_musicText) _musicText->SetText(!player || player->MUSIC_ON() ? _musicOn : _musicOff);
  if (_soundText) _soundText->SetText(!player || player->SOUND_ON() ? _soundOn : _soundOff);
}
