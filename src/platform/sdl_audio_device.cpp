/*
 * Plays engine channels through SDL2_mixer: mixer channels 0 to reserved_-1 match the engine
 * channels, and the kPoolChannels after them carry one-shots. Open starts the audio subsystem,
 * then the mixer, and the destructor undoes both in reverse. Play, PlayOneShot, Stop and SetVolume
 * first go through MixerChannel, which enlarges this layout for a new high channel, so a pool
 * slot's number holds only until the next growth. Chunk supplies the sounds from a cache kept
 * until the device is destroyed.
 */
#include "platform/sdl_audio_device.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "platform/mixer_library.h"
#include "platform/quiet_sound_server.h"

namespace platform {

namespace {
constexpr int kGroupPool = 1;
constexpr int kInitialChannels = 4;
int MixVolume(float volume) {
  // Clamping comes first, so 0.5 gives 64 and 1.7 gives 128.
  return static_cast<int>(std::lround(std::clamp(volume, 0.f, 1.f) * MIX_MAX_VOLUME));
}
}  // namespace

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Open(const std::filesystem::path& contentDir,
                                                     std::string& error) {
  const MixerLibrary* mix = Mixer(error);
  if (!mix) {
    error = "no audio output: " + error;
    return nullptr;
  }
  QuietSoundServer();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = std::string("no audio output: ") + SDL_GetError();
    return nullptr;
  }
  if (mix->OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    error = std::string("no audio output: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  std::unique_ptr<SdlAudioDevice> device(new SdlAudioDevice(contentDir, *mix));
  // Asking for channel 3 sets up 4 engine channels, with the pool at 4 to 27, before the first
  // sound.
  device->MixerChannel(kInitialChannels - 1);
  return device;
}

SdlAudioDevice::SdlAudioDevice(std::filesystem::path contentDir, const MixerLibrary& mix)
    : contentDir_(std::move(contentDir)), mix_(mix) {}

SdlAudioDevice::~SdlAudioDevice() {
  // Playback must stop before the chunks are freed, and the chunks must go before the mixer
  // closes.
  mix_.HaltChannel(-1);
  for (auto& [file, chunk] : chunks_)
    if (chunk) mix_.FreeChunk(chunk);
  mix_.CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Returns the channel itself, or -1 for a negative one. Growth at least doubles the reserved
// range: with 4 reserved, asking for channel 4 reserves 8 and moves the pool from 4..27 to 8..31.
int SdlAudioDevice::MixerChannel(int channel) {
  if (channel < 0) return -1;
  if (channel >= reserved_) {
    // Engine channels take the low mixer channels; the pool always follows them.
    reserved_ = std::max(channel + 1, reserved_ * 2);
    mix_.AllocateChannels(reserved_ + kPoolChannels);
    mix_.ReserveChannels(reserved_);
    // Channels taken over from the pool still carry its group tag; without this reset
    // GroupAvailable could hand out an engine channel.
    mix_.GroupChannels(0, reserved_ - 1, -1);
    mix_.GroupChannels(reserved_, reserved_ + kPoolChannels - 1, kGroupPool);
    poolOwner_.assign(static_cast<size_t>(reserved_) + kPoolChannels, -1);
    volumes_.resize(static_cast<size_t>(reserved_), 1.f);
    // A channel that was a pool slot has its last effect's volume, so the remembered volumes are
    // set again.
    for (int c = 0; c < reserved_; ++c) mix_.Volume(c, MixVolume(volumes_[static_cast<size_t>(c)]));
  }
  return channel;
}

Mix_Chunk* SdlAudioDevice::Chunk(const engine::AudioClip& clip) {
  const std::string key = clip.file;
  if (auto it = chunks_.find(key); it != chunks_.end()) return it->second;
  Mix_Chunk* chunk = nullptr;
  const std::filesystem::path relative(clip.file);
  // The test goes by whole path parts: sfx/../a.wav is refused, while a..b.wav passes.
  if (clip.file.empty() || relative.is_absolute() ||
      std::find(relative.begin(), relative.end(), "..") != relative.end()) {
    engine::Log::Error("audio clip " + clip.name + ": '" + clip.file +
                       "' is not a file inside the content folder");
  } else {
    const std::filesystem::path path = contentDir_ / relative;
    chunk = mix_.LoadWAV_RW(SDL_RWFromFile(path.c_str(), "rb"), 1);
    if (!chunk)
      engine::Log::Error("audio clip " + clip.name + ": " + path.string() + ": " + SDL_GetError());
  }
  // A null is stored too, so a bad file is tried and logged once, not at each play.
  chunks_.emplace(key, chunk);
  return chunk;
}

bool SdlAudioDevice::Preload(const engine::AudioClip& clip) {
  return Chunk(clip) != nullptr;
}

void SdlAudioDevice::Play(int channel, const engine::AudioClip& clip, float volume, bool loop) {
  const int mixer = MixerChannel(channel);
  if (mixer < 0) return;
  SetVolume(channel, volume);
  Mix_Chunk* chunk = Chunk(clip);
  if (!chunk) {
    // The channel's earlier sound must not run on in place of a clip that failed to load.
    mix_.HaltChannel(mixer);
    return;
  }
  mix_.PlayChannelTimed(mixer, chunk, loop ? -1 : 0, -1);
}

void SdlAudioDevice::PlayOneShot(int channel, const engine::AudioClip& clip, float volume) {
  if (MixerChannel(channel) < 0) return;
  Mix_Chunk* chunk = Chunk(clip);
  if (!chunk) return;
  // The slot is picked after MixerChannel has run, since a growth there moves the pool.
  int slot = mix_.GroupAvailable(kGroupPool);
  if (slot < 0) {
    // Every slot sounds: the oldest effect gives way to the new one.
    slot = mix_.GroupOldest(kGroupPool);
    if (slot < 0) return;
    mix_.HaltChannel(slot);
  }
  mix_.Volume(slot, MixVolume(volume));
  if (mix_.PlayChannelTimed(slot, chunk, 0, -1) >= 0)
    poolOwner_[static_cast<size_t>(slot)] = channel;
}

void SdlAudioDevice::Stop(int channel) {
  const int mixer = MixerChannel(channel);
  if (mixer < 0) return;
  mix_.HaltChannel(mixer);
  for (size_t slot = static_cast<size_t>(reserved_); slot < poolOwner_.size(); ++slot)
    if (poolOwner_[slot] == channel) {
      mix_.HaltChannel(static_cast<int>(slot));
      poolOwner_[slot] = -1;
    }
}

void SdlAudioDevice::SetVolume(int channel, float volume) {
  const int mixer = MixerChannel(channel);
  if (mixer < 0) return;
  volumes_[static_cast<size_t>(channel)] = std::clamp(volume, 0.f, 1.f);
  mix_.Volume(mixer, MixVolume(volume));
}

bool SdlAudioDevice::IsPlaying(int channel) const {
  return channel >= 0 && channel < reserved_ && mix_.Playing(channel) != 0;
}

// A finished one-shot keeps its owner entry until the slot is reused or stopped, so the mixer is
// asked as well.
int SdlAudioDevice::OneShotsPlaying(int channel) const {
  int count = 0;
  for (size_t slot = static_cast<size_t>(reserved_); slot < poolOwner_.size(); ++slot)
    if (poolOwner_[slot] == channel && mix_.Playing(static_cast<int>(slot))) ++count;
  return count;
}

int SdlAudioDevice::MixerVolume(int channel) const {
  return channel >= 0 && channel < reserved_ ? mix_.Volume(channel, -1) : 0;
}

}  // namespace platform
