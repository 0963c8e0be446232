/*
 * Opens the mixer library at run time and fills a table of function pointers from it, once per
 * process. Mixer runs Load on its first call and from then on hands out the same table or the same
 * error, so a failed load is not tried again. An empty error string is what marks the table as
 * complete.
 */
#include "platform/mixer_library.h"

#include <dlfcn.h>

namespace platform {

namespace {
// The library's own name (its SONAME), as the system's loader knows it.
constexpr const char* kLibrary = "libSDL2_mixer-2.0.so.0";

struct Loaded {
  MixerLibrary library;
  std::string error;  // empty: loaded
};

template <class Function>
bool Bind(void* handle, const char* name, Function& into, std::string& error) {
  into = reinterpret_cast<Function>(dlsym(handle, name));
  // Only the first missing name is reported; Load goes on binding the rest and judges by `error`,
  // not by the result here.
  if (!into && error.empty()) error = std::string(kLibrary) + " has no " + name;
  return into != nullptr;
}

Loaded Load() {
  Loaded loaded;
  // Kept for the rest of the run: the mixer's threads live until the program ends.
  void* handle = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    // Read once into a variable, because dlerror clears its message when called and may return
    // null.
    const char* why = dlerror();
    loaded.error = std::string("cannot load ") + kLibrary + (why ? std::string(": ") + why : "");
    return loaded;
  }
  MixerLibrary& m = loaded.library;
  std::string& e = loaded.error;
  Bind(handle, "Mix_OpenAudio", m.OpenAudio, e);
  Bind(handle, "Mix_CloseAudio", m.CloseAudio, e);
  Bind(handle, "Mix_AllocateChannels", m.AllocateChannels, e);
  Bind(handle, "Mix_ReserveChannels", m.ReserveChannels, e);
  Bind(handle, "Mix_GroupChannels", m.GroupChannels, e);
  Bind(handle, "Mix_GroupAvailable", m.GroupAvailable, e);
  Bind(handle, "Mix_GroupOldest", m.GroupOldest, e);
  Bind(handle, "Mix_Volume", m.Volume, e);
  Bind(handle, "Mix_LoadWAV_RW", m.LoadWAV_RW, e);
  Bind(handle, "Mix_FreeChunk", m.FreeChunk, e);
  Bind(handle, "Mix_PlayChannelTimed", m.PlayChannelTimed, e);
  Bind(handle, "Mix_HaltChannel", m.HaltChannel, e);
  Bind(handle, "Mix_Playing", m.Playing, e);
  return loaded;
}
}  // namespace

const MixerLibrary* Mixer(std::string& error) {
  // Initialisation of a local static runs once even when several threads arrive together.
  static const Loaded loaded = Load();
  if (!loaded.error.empty()) {
    error = loaded.error;
    return nullptr;
  }
  return &loaded.library;
}

}  // namespace platform
