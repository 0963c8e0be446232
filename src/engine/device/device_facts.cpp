/*
 * Answers what the game asks about its device: the platform, the network it can reach, and new
 * GUIDs. Reachability is worked out again at every read, and a changed answer is raised to
 * listeners from inside that read, so the setters read it once to report their change at once.
 * GUIDs come from libuuid until a seed is given, then from one generator shared by the whole
 * program behind a mutex.
 */
#include "engine/device/device_facts.h"

#include <uuid/uuid.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>
#include <optional>
#include <random>

#include "engine/log.h"
#include "engine/settings_keys.h"
#include "engine/world.h"

namespace engine {
namespace {

bool IsMobileBroadband(std::string_view name) {
  return name.starts_with("wwan") || name.starts_with("rmnet");
}

}  // namespace

std::string_view ReachabilityName(Reachability reachability) {
  switch (reachability) {
    case Reachability::None:
      return "none";
    case Reachability::MobileData:
      return "mobile data";
    case Reachability::LocalNetwork:
      return "local network";
  }
  return "none";
}

// An interface counts only if it is up, has an address and is not loopback. The first such one
// that is not mobile broadband settles the answer, so wwan0 and eth0 together give LocalNetwork in
// either order. An empty list gives None.
Reachability ReachabilityOf(const std::vector<NetworkInterface>& interfaces) {
  Reachability best = Reachability::None;
  for (const NetworkInterface& i : interfaces) {
    if (!i.up || i.loopback || !i.hasAddress) continue;
    if (!IsMobileBroadband(i.name)) return Reachability::LocalNetwork;
    best = Reachability::MobileData;
  }
  return best;
}

std::vector<NetworkInterface> ListNetworkInterfaces() {
  std::vector<NetworkInterface> interfaces;
  ListNetworkInterfaces(interfaces);
  return interfaces;
}

std::string_view PlatformName(Platform platform) {
  switch (platform) {
    case Platform::Linux:
      return "Linux";
    case Platform::Windows:
      return "Windows";
    case Platform::MacOS:
      return "macOS";
    case Platform::Android:
      return "Android";
    case Platform::IPhone:
      return "iPhone";
  }
  return "Linux";
}

Platform CurrentPlatform() {
#if defined(__ANDROID__)
  return Platform::Android;
#elif defined(__APPLE__)
  return Platform::MacOS;
#elif defined(_WIN32)
  return Platform::Windows;
#else
  return Platform::Linux;
#endif
}

namespace {
std::mutex guidMutex;
std::optional<std::mt19937_64> seededGuids;
}  // namespace

// The same seed gives the same GUIDs in the same order of calls; seeding again restarts the
// sequence.
void SeedGuids(uint64_t seed) {
  std::lock_guard lock(guidMutex);
  seededGuids.emplace(seed);
}

std::string NewGuid() {
  uuid_t id;
  {
    std::lock_guard lock(guidMutex);
    if (seededGuids) {
      // A uuid_t is 16 bytes, filled by two 64-bit draws.
      for (size_t i = 0; i < sizeof id; i += 8) {
        const uint64_t bits = (*seededGuids)();
        std::memcpy(id + i, &bits, 8);
      }
      // Only the high four bits are replaced: 0xAB becomes 0x4B.
      id[6] = static_cast<unsigned char>((id[6] & 0x0F) | 0x40);  // version 4
      id[8] = static_cast<unsigned char>((id[8] & 0x3F) | 0x80);  // RFC 4122 variant
    } else {
      uuid_generate_random(id);
    }
  }
  // 36 characters and the terminating null, which the returned string leaves out.
  std::array<char, 37> text{};
  uuid_unparse_lower(id, text.data());
  return std::string(text.data(), 36);
}

void DeviceFacts::ApplySettings(const Settings& settings) {
  const std::string text = setting::Value(settings, setting::kDeviceOffline);
  // The match is exact, so "True" or "1" ends in the warning and counts as false.
  if (text == "true" || text == "false") {
    forcedOffline_ = text == "true";
  } else {
    Log::Warning("settings: " + std::string(setting::kDeviceOffline.name) +
                 " must be true or false, not '" + text + "'; the network is read from the device");
    forcedOffline_ = false;
  }
  NetworkReachability();
}

void DeviceFacts::SetForcedOffline(bool offline) {
  forcedOffline_ = offline;
  NetworkReachability();
}

void DeviceFacts::SetSimulatedReachability(std::optional<Reachability> reachability) {
  // An empty value goes back to reading the interfaces. Forced offline still wins over a simulated
  // value.
  simulated_ = reachability;
  NetworkReachability();
}

Reachability DeviceFacts::NetworkReachability() const {
  Reachability answer;
  if (forcedOffline_) {
    answer = Reachability::None;
  } else if (simulated_) {
    answer = *simulated_;
  } else {
    ListNetworkInterfaces(interfaces_);
    answer = ReachabilityOf(interfaces_);
  }
  if (last_ != answer) {
    // Stored before the event is raised, so a listener that reads the reachability again and gets
    // the same answer does not raise it a second time.
    last_ = answer;
    OnReachabilityChanged.Raise(answer);
  }
  return answer;
}

DeviceFacts& Device(World& world) {
  if (DeviceFacts* facts = world.GetSystem<DeviceFacts>()) return *facts;
  return world.AddSystem<DeviceFacts>();
}

DeviceFacts& Device(World& world, const Settings& settings) {
  DeviceFacts& facts = Device(world);
  facts.ApplySettings(settings);
  return facts;
}

}  // namespace engine
