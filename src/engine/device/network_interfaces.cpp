// The machine's network interfaces, as the desktop's system lists them.

#include <ifaddrs.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string_view>

#include "engine/device/device_facts.h"

namespace engine {

namespace {

NetworkInterface& Named(std::vector<NetworkInterface>& interfaces, std::string_view name) {
  auto it = std::find_if(interfaces.begin(), interfaces.end(),
                         [&](const NetworkInterface& i) { return i.name == name; });
  if (it != interfaces.end()) return *it;
  interfaces.push_back({std::string(name)});
  return interfaces.back();
}

void Flags(NetworkInterface& i, unsigned flags) {
  i.up = (flags & IFF_UP) && (flags & IFF_RUNNING);
  i.loopback = flags & IFF_LOOPBACK;
}

// getifaddrs allocates its answer each time, and the network is asked about every few
// frames, so the kernel's routing socket is read here into a buffer on the stack: the
// links (name, flags) and then the addresses, as getifaddrs reads them. False when the
// socket cannot be read whole, and the caller asks getifaddrs.
bool ListByNetlink(std::vector<NetworkInterface>& interfaces) {
  const int fd = socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE);
  if (fd < 0) return false;
  struct Closer {
    int fd;
    ~Closer() { close(fd); }
  } closer{fd};
  // By index: an address names its link by index only. Links beyond these few are left
  // to getifaddrs.
  constexpr int kMostLinks = 64;
  struct Link {
    int index;
    unsigned flags;
    size_t at;  // in interfaces
  } links[kMostLinks];
  int linkCount = 0;
  alignas(nlmsghdr) char buffer[16384];
  for (const uint16_t kind : {uint16_t{RTM_GETLINK}, uint16_t{RTM_GETADDR}}) {
    struct {
      nlmsghdr header;
      rtgenmsg body;
    } request{};
    request.header.nlmsg_len = sizeof request;
    request.header.nlmsg_type = kind;
    request.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    request.header.nlmsg_seq = kind;
    request.body.rtgen_family = AF_UNSPEC;
    if (send(fd, &request, sizeof request, 0) != static_cast<ssize_t>(sizeof request)) return false;
    for (bool done = false; !done;) {
      const ssize_t got = recv(fd, buffer, sizeof buffer, MSG_TRUNC);
      if (got <= 0 || static_cast<size_t>(got) > sizeof buffer) return false;
      auto length = static_cast<unsigned>(got);
      for (auto* m = reinterpret_cast<nlmsghdr*>(buffer); NLMSG_OK(m, length);
           m = NLMSG_NEXT(m, length)) {
        if (m->nlmsg_seq != kind) continue;
        if (m->nlmsg_type == NLMSG_DONE) {
          done = true;
          break;
        }
        if (m->nlmsg_type == NLMSG_ERROR) return false;
        if (m->nlmsg_type == RTM_NEWLINK) {
          const auto* info = static_cast<const ifinfomsg*>(NLMSG_DATA(m));
          auto size = static_cast<unsigned>(IFLA_PAYLOAD(m));
          for (auto* a = IFLA_RTA(info); RTA_OK(a, size); a = RTA_NEXT(a, size)) {
            if (a->rta_type != IFLA_IFNAME) continue;
            if (linkCount == kMostLinks) return false;
            const char* name = static_cast<const char*>(RTA_DATA(a));
            NetworkInterface& i =
                Named(interfaces, std::string_view(name, strnlen(name, RTA_PAYLOAD(a))));
            Flags(i, info->ifi_flags);
            links[linkCount++] = {info->ifi_index, info->ifi_flags,
                                  static_cast<size_t>(&i - interfaces.data())};
          }
        } else if (m->nlmsg_type == RTM_NEWADDR) {
          const auto* info = static_cast<const ifaddrmsg*>(NLMSG_DATA(m));
          if (info->ifa_family != AF_INET && info->ifa_family != AF_INET6) continue;
          const Link* link = std::find_if(links, links + linkCount, [&](const Link& l) {
            return l.index == static_cast<int>(info->ifa_index);
          });
          if (link == links + linkCount) continue;
          // An IPv4 address with a label of its own ("eth0:1") is an interface of that
          // name with its link's flags, as getifaddrs names it.
          NetworkInterface* i = &interfaces[link->at];
          auto size = static_cast<unsigned>(IFA_PAYLOAD(m));
          for (auto* a = IFA_RTA(info); RTA_OK(a, size); a = RTA_NEXT(a, size))
            if (a->rta_type == IFA_LABEL && info->ifa_family == AF_INET) {
              const char* name = static_cast<const char*>(RTA_DATA(a));
              i = &Named(interfaces, std::string_view(name, strnlen(name, RTA_PAYLOAD(a))));
              Flags(*i, link->flags);
            }
          i->hasAddress = true;
        }
      }
    }
  }
  return true;
}

void ListByGetifaddrs(std::vector<NetworkInterface>& interfaces) {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return;
  // getifaddrs gives one entry per address (and one without for the link itself).
  for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
    NetworkInterface& i = Named(interfaces, entry->ifa_name);
    Flags(i, entry->ifa_flags);
    const int family = entry->ifa_addr ? entry->ifa_addr->sa_family : AF_UNSPEC;
    if (family == AF_INET || family == AF_INET6) i.hasAddress = true;
  }
  freeifaddrs(list);
}

}  // namespace

void ListNetworkInterfaces(std::vector<NetworkInterface>& interfaces) {
  interfaces.clear();
  if (ListByNetlink(interfaces)) return;
  interfaces.clear();
  ListByGetifaddrs(interfaces);
}

std::vector<NetworkInterface> ListNetworkInterfacesByGetifaddrs() {
  std::vector<NetworkInterface> interfaces;
  ListByGetifaddrs(interfaces);
  return interfaces;
}

}  // namespace engine
