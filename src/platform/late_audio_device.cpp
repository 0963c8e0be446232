/*
 * Stands in for an audio device that arrives later. Until Attach is called, each request is stored
 * with its arguments; Attach replays them in order, and from then on calls go straight to the real
 * device.
 */
#include "platform/late_audio_device.h"

namespace platform {

// Once Attach has run without a device, calls end here and are dropped, so the queue cannot grow
// for ever.
void LateAudioDevice::Keep(Call call) {
  if (!attached_) pending_.push_back(std::move(call));
}

void LateAudioDevice::Play(int channel, const engine::AudioClip& clip, float volume, bool loop) {
  if (device_) return device_->Play(channel, clip, volume, loop);
  Keep({Kind::Play, channel, clip, volume, loop});
}

void LateAudioDevice::PlayOneShot(int channel, const engine::AudioClip& clip, float volume) {
  if (device_) return device_->PlayOneShot(channel, clip, volume);
  Keep({Kind::PlayOneShot, channel, clip, volume, false});
}

void LateAudioDevice::Stop(int channel) {
  if (device_) return device_->Stop(channel);
  Keep({Kind::Stop, channel, {}, 0, false});
}

void LateAudioDevice::SetVolume(int channel, float volume) {
  if (device_) return device_->SetVolume(channel, volume);
  Keep({Kind::SetVolume, channel, {}, volume, false});
}

// A null device means there will be no sound: the stored calls are discarded. Otherwise order
// matters, as a Stop must follow the Play it ends.
void LateAudioDevice::Attach(std::unique_ptr<engine::AudioDevice> device) {
  attached_ = true;
  device_ = std::move(device);
  if (device_)
    for (const Call& c : pending_) switch (c.kind) {
        case Kind::Play:
          device_->Play(c.channel, c.clip, c.volume, c.loop);
          break;
        case Kind::PlayOneShot:
          device_->PlayOneShot(c.channel, c.clip, c.volume);
          break;
        case Kind::Stop:
          device_->Stop(c.channel);
          break;
        case Kind::SetVolume:
          device_->SetVolume(c.channel, c.volume);
          break;
      }
  pending_.clear();
  pending_.shrink_to_fit();
}

}  // namespace platform
