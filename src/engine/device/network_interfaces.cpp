// The machine's network interfaces, as the desktop's system lists them.

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <algorithm>

#include "engine/device/device_facts.h"

namespace engine {

void ListNetworkInterfaces(std::vector<NetworkInterface>& interfaces) {
  interfaces.clear();
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return;
  // getifaddrs gives one entry per address (and one without for the link itself).
  for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
    auto it = std::find_if(interfaces.begin(), interfaces.end(),
                           [&](const NetworkInterface& i) { return i.name == entry->ifa_name; });
    if (it == interfaces.end()) {
      interfaces.push_back({entry->ifa_name});
      it = interfaces.end() - 1;
    }
    const unsigned flags = entry->ifa_flags;
    it->up = (flags & IFF_UP) && (flags & IFF_RUNNING);
    it->loopback = flags & IFF_LOOPBACK;
    const int family = entry->ifa_addr ? entry->ifa_addr->sa_family : AF_UNSPEC;
    if (family == AF_INET || family == AF_INET6) it->hasAddress = true;
  }
  freeifaddrs(list);
}

}  // namespace engine
