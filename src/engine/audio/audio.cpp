/*
 * Passes a source's sound calls to the device held by its world's AudioSystem, which is added on
 * first use. A source takes one channel number from that system and keeps it, so its later calls
 * all reach the same channel.
 */
#include "engine/audio/audio.h"

#include <algorithm>

#include "engine/world.h"

namespace engine {

void RecordingAudioDevice::Play(int channel, const AudioClip& clip, float volume, bool loop) {
  entries_.push_back({Kind::Play, channel, clip.name, volume, loop});
}
void RecordingAudioDevice::PlayOneShot(int channel, const AudioClip& clip, float volume) {
  entries_.push_back({Kind::PlayOneShot, channel, clip.name, volume, false});
}
void RecordingAudioDevice::Stop(int channel) {
  entries_.push_back({Kind::Stop, channel, {}, 0, false});
}
void RecordingAudioDevice::SetVolume(int channel, float volume) {
  entries_.push_back({Kind::SetVolume, channel, {}, volume, false});
}

AudioSystem& Audio(World& world) {
  if (AudioSystem* audio = world.GetSystem<AudioSystem>()) return *audio;
  return world.AddSystem<AudioSystem>();
}

void AudioSource::Awake() {
  if (channel_ < 0) channel_ = Audio(GetWorld()).NewChannel();
}

AudioDevice& AudioSource::Device() {
  // Covers a call made before Awake. Callers pass channel_ as an argument to a call on the
  // returned device, which relies on Device() running first, as C++17 and later guarantee.
  if (channel_ < 0) channel_ = Audio(GetWorld()).NewChannel();
  return Audio(GetWorld()).Device();
}

void AudioSource::SetVolume(float volume) {
  // While muted, the new volume is kept for later but the device still gets 0.
  volume_ = std::clamp(volume, 0.f, 1.f);
  Device().SetVolume(channel_, Heard());
}

void AudioSource::SetMuted(bool muted) {
  if (muted_ == muted) return;
  muted_ = muted;
  Device().SetVolume(channel_, Heard());
}

void AudioSource::Play() {
  if (!clip) return;
  Device().Play(channel_, *clip, Heard(), loop);
}

void AudioSource::Stop() {
  Device().Stop(channel_);
}

void AudioSource::PlayOneShot(const AudioClip& oneShot) {
  Device().PlayOneShot(channel_, oneShot, Heard());
}

}  // namespace engine
