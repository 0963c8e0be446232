// A page sees no network interfaces: the browser's own word on whether it is online
// (navigator.onLine) stands for one that is up with an address, or down.

#include <emscripten.h>

#include "engine/device/device_facts.h"

namespace {
// clang-format off
EM_JS(int, BrowserOnline, (), { return (typeof navigator === "undefined" || navigator.onLine) ? 1 : 0; });
// clang-format on
}  // namespace

namespace engine {

void ListNetworkInterfaces(std::vector<NetworkInterface>& interfaces) {
  interfaces.clear();
  const bool online = BrowserOnline() != 0;
  interfaces.push_back({"browser", online, false, online});
}

}  // namespace engine
