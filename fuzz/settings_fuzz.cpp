// The settings file reader on any text: a fault is an error text, never a crash.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::Settings settings;
  if (!settings.LoadText(std::string_view(reinterpret_cast<const char*>(data), size),
                         "fuzz/settings.json")) {
    for (const auto& [key, value] : settings.Values()) (void)settings.Get(key);
  }
  return 0;
}
