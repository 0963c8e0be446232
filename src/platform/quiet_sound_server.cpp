#include "platform/quiet_sound_server.h"

#include <dlfcn.h>

namespace platform {

namespace {
// ALSA writes its own diagnostics to stderr while SDL probes for a device: eight
// lines on a machine without a sound card before our one clear warning. Its
// library is loaded here first, the one SDL will load too, and told to keep quiet;
// SDL's error text still says what went wrong.
void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

void QuietSoundServer() {
  static const bool done = [] {
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (!alsa) return true;
    auto set = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler"));
    if (set) set(IgnoreAlsaError);
    return true;
  }();
  (void)done;
}

}  // namespace platform
