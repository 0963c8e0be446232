// SDL2_mixer is linked into the page (a page cannot load libraries): its functions
// are there from the start.

#include "platform/mixer_library.h"

namespace platform {

const MixerLibrary* Mixer(std::string&) {
  static const MixerLibrary library{
      &::Mix_OpenAudio,     &::Mix_CloseAudio,     &::Mix_AllocateChannels, &::Mix_ReserveChannels,
      &::Mix_GroupChannels, &::Mix_GroupAvailable, &::Mix_GroupOldest,      &::Mix_Volume,
      &::Mix_LoadWAV_RW,    &::Mix_FreeChunk,      &::Mix_PlayChannelTimed, &::Mix_HaltChannel,
      &::Mix_Playing,
  };
  return &library;
}

}  // namespace platform
