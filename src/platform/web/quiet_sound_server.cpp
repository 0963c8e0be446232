#include "platform/quiet_sound_server.h"

namespace platform {

// The browser's audio writes nothing of its own.
void QuietSoundServer() {}

}  // namespace platform
