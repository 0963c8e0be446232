#pragma once
// The game's one sound player: a music channel and an effect channel, with clips
// indexed by sound id. The first one to wake serves the whole run; later copies
// (a reloaded scene brings one) remove themselves.

#include <vector>

#include "Audio/AudioSfxTracking.h"
#include "engine/audio/audio.h"
#include "engine/component.h"
#include "engine/object.h"

class AudioManager : public engine::Component {
 public:
  static AudioManager* Instance() { return instance_.Get(); }

  engine::AudioSource* _bgmSource = nullptr;
  engine::AudioSource* _sfxSource = nullptr;
  std::vector<const engine::AudioClip*> _bgmClips;
  std::vector<const engine::AudioClip*> _sfxClips;

  void PlayBgm(int track, float volumn);
  void PlaySFX(int track, float volumn);
  void StopMusic();
  void SetVolume(float volume);

  // The player's switches (stored by the caller): off mutes the channel, which still
  // takes the volumes the game sets.
  bool MusicOn() const;
  void SetMusicOn(bool on);
  bool SoundOn() const;
  void SetSoundOn(bool on);

 protected:
  void Awake() override;

 private:
  static engine::Ref<AudioManager> instance_;
};

// Plays an effect through the live sound player, if there is one.
void PlaySfx(AudioSfxTracking track, float volume);
