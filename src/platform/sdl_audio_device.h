#pragma once
// Sound through SDL2_mixer behind the engine's audio device. Each engine channel has a
// mixer channel of its own for what it plays (music loops there); one-shots go to a
// shared pool, so effects overlap. Clips are WAV files under the content folder,
// loaded on first use and kept.

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio.h"

struct Mix_Chunk;

namespace platform {

struct MixerLibrary;

class SdlAudioDevice : public engine::AudioDevice {
 public:
  // Opens the machine's audio output; null with `error` set when there is none.
  static std::unique_ptr<SdlAudioDevice> Open(const std::filesystem::path& contentDir,
                                              std::string& error);
  ~SdlAudioDevice() override;
  SdlAudioDevice(const SdlAudioDevice&) = delete;
  SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

  void Play(int channel, const engine::AudioClip& clip, float volume, bool loop) override;
  void PlayOneShot(int channel, const engine::AudioClip& clip, float volume) override;
  void Stop(int channel) override;
  void SetVolume(int channel, float volume) override;

  // What is sounding now: the channel's own clip, and its one-shots still playing.
  bool IsPlaying(int channel) const;
  int OneShotsPlaying(int channel) const;
  // The mixer volume (0 to 128) of the channel's own mixer channel.
  int MixerVolume(int channel) const;
  // Loads `clip` now; false (and a logged error naming the file) when it cannot.
  bool Preload(const engine::AudioClip& clip);

  static constexpr int kPoolChannels = 24;

 private:
  SdlAudioDevice(std::filesystem::path contentDir, const MixerLibrary& mix);
  Mix_Chunk* Chunk(const engine::AudioClip& clip);
  int MixerChannel(int channel);

  std::filesystem::path contentDir_;
  const MixerLibrary& mix_;
  std::map<std::string, Mix_Chunk*> chunks_;  // null: tried and failed
  std::vector<float> volumes_;                // by engine channel
  std::vector<int> poolOwner_;                // engine channel that started each pool slot
  int reserved_ = 0;                          // mixer channels 0 .. reserved_-1 are engine channels
};

}  // namespace platform
