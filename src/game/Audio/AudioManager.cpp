/*
 * Routes music and effects to two separate audio sources, sets their mute state from the stored
 * player data on waking, and gives other code a free function that plays an effect without a
 * reference to the manager; a missing source turns playback and volume calls on that channel into
 * no-ops.
 */
#include "Audio/AudioManager.h"

#include "Storage/Db.h"
#include "engine/world.h"

engine::Ref<AudioManager> AudioManager::instance_;

void AudioManager::Awake() {
  if (instance_) {
    GetWorld().Destroy(Owner());
    return;
  }
  instance_ = this;
  if (!GetTransform().Parent()) GetWorld().DontDestroyOnLoad(Owner());
  if (const Storage::PlayerDatabase* player = Storage::Db::player) {
    SetMusicOn(player->MUSIC_ON());
    SetSoundOn(player->SOUND_ON());
  }
}

bool AudioManager::MusicOn() const {
  // With no source the channel reports itself as on, since nothing is muted.
  return !_bgmSource || !_bgmSource->Muted();
}

void AudioManager::SetMusicOn(bool on) {
  if (_bgmSource) _bgmSource->SetMuted(!on);
}

bool AudioManager::SoundOn() const {
  return !_sfxSource || !_sfxSource->Muted();
}

void AudioManager::SetSoundOn(bool on) {
  if (_sfxSource) _sfxSource->SetMuted(!on);
}

void AudioManager::PlayBgm(int track, float volumn) {
  if (!_bgmSource) return;
  // The volume changes even when the track is rejected: with two clips, track 2 fails the upper
  // bound, so a tune already playing carries on at the new volume.
  _bgmSource->SetVolume(volumn);
  if (track < 0 || track >= static_cast<int>(_bgmClips.size()) || !_bgmClips[track]) return;
  _bgmSource->clip = _bgmClips[track];
  _bgmSource->Play();
}

void AudioManager::PlaySFX(int track, float volumn) {
  if (!_sfxSource) return;
  _sfxSource->SetVolume(volumn);
  if (track < 0 || track >= static_cast<int>(_sfxClips.size()) || !_sfxClips[track]) return;
  _sfxSource->PlayOneShot(*_sfxClips[track]);
}

void AudioManager::StopMusic() {
  if (_bgmSource) _bgmSource->Stop();
}

void AudioManager::SetVolume(float volume) {
  if (_bgmSource) _bgmSource->SetVolume(volume);
  if (_sfxSource) _sfxSource->SetVolume(volume);
}

void PlaySfx(AudioSfxTracking track, float volume) {
  if (AudioManager* audio = AudioManager::Instance()) audio->PlaySFX(track, volume);
}
