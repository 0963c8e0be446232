#pragma once
// Keeps the sound server's library from writing its own diagnostics while SDL probes
// for a device (ALSA on the desktop: eight lines on a machine without a sound card
// before our one clear warning). Where there is none (the browser), does nothing.

namespace platform {

void QuietSoundServer();

}  // namespace platform
