#pragma once
// Sound: clips, the device that plays them, and the audio source component that
// game code plays through. Headless runs use the recording device, which keeps a
// list of what would have sounded; the windowed game swaps in a real one.

#include <memory>
#include <string>
#include <vector>

#include "engine/component.h"

namespace engine {

class World;

struct AudioClip {
  std::string name;
  std::string file;  // relative to the content folder
};

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  // Replaces whatever the channel plays and starts `clip` from its beginning.
  virtual void Play(int channel, const AudioClip& clip, float volume, bool loop) = 0;
  // Plays `clip` once over whatever the channel already plays.
  virtual void PlayOneShot(int channel, const AudioClip& clip, float volume) = 0;
  virtual void Stop(int channel) = 0;
  virtual void SetVolume(int channel, float volume) = 0;
};

class RecordingAudioDevice : public AudioDevice {
 public:
  enum class Kind { Play, PlayOneShot, Stop, SetVolume };
  struct Entry {
    Kind kind;
    int channel;
    std::string clip;
    float volume;
    bool loop;
  };
  void Play(int channel, const AudioClip& clip, float volume, bool loop) override;
  void PlayOneShot(int channel, const AudioClip& clip, float volume) override;
  void Stop(int channel) override;
  void SetVolume(int channel, float volume) override;

  const std::vector<Entry>& Entries() const { return entries_; }
  void Clear() { entries_.clear(); }

 private:
  std::vector<Entry> entries_;
};

class AudioSystem {
 public:
  AudioSystem() : device_(std::make_unique<RecordingAudioDevice>()) {}
  AudioDevice& Device() { return *device_; }
  void SetDevice(std::unique_ptr<AudioDevice> device) { device_ = std::move(device); }
  int NewChannel() { return nextChannel_++; }

 private:
  std::unique_ptr<AudioDevice> device_;
  int nextChannel_ = 0;
};

AudioSystem& Audio(World& world);

// One channel of sound with its own clip and volume.
class AudioSource : public Component {
 public:
  const AudioClip* clip = nullptr;
  bool loop = false;

  float Volume() const { return volume_; }
  void SetVolume(float volume);
  // A muted source plays at no volume whatever its volume says (the player's switch).
  bool Muted() const { return muted_; }
  void SetMuted(bool muted);
  void Play();
  void Stop();
  void PlayOneShot(const AudioClip& oneShot);

 protected:
  void Awake() override;

 private:
  AudioDevice& Device();
  int channel_ = -1;
  float Heard() const { return muted_ ? 0.f : volume_; }
  float volume_ = 1;
  bool muted_ = false;
};

}  // namespace engine
