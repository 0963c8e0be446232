#pragma once
// The audio device the world has from its start while the real one opens after the
// first frame (finding the machine's sound output can take a tenth of a second, which
// the player would otherwise wait for on a blank window). What is asked of it before
// then is kept, in order, and handed to the real device once it is attached; without
// one it plays nothing.

#include <memory>
#include <vector>

#include "engine/audio/audio.h"

namespace platform {

class LateAudioDevice : public engine::AudioDevice {
 public:
  void Play(int channel, const engine::AudioClip& clip, float volume, bool loop) override;
  void PlayOneShot(int channel, const engine::AudioClip& clip, float volume) override;
  void Stop(int channel) override;
  void SetVolume(int channel, float volume) override;

  // Replays what was asked so far onto `device`, which then plays everything that
  // follows. Null: there is no sound, and nothing more is kept.
  void Attach(std::unique_ptr<engine::AudioDevice> device);
  bool Attached() const { return attached_; }
  size_t Pending() const { return pending_.size(); }

 private:
  enum class Kind { Play, PlayOneShot, Stop, SetVolume };
  struct Call {
    Kind kind;
    int channel;
    engine::AudioClip clip;
    float volume;
    bool loop;
  };
  void Keep(Call call);

  std::unique_ptr<engine::AudioDevice> device_;
  std::vector<Call> pending_;
  bool attached_ = false;
};

}  // namespace platform
