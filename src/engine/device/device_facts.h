#pragma once
// What the game asks of the device it runs on: whether it has a network, how large its
// screen is, which platform it is, and random GUIDs.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/multicast.h"
#include "engine/settings.h"

namespace engine {

class World;

// Only whether there is a connection, and of which kind; no host is ever contacted.
enum class Reachability { None, MobileData, LocalNetwork };
std::string_view ReachabilityName(Reachability reachability);

// A network interface, as the reachability test sees it.
struct NetworkInterface {
  std::string name;
  bool up = false;  // switched on and running (it has a carrier)
  bool loopback = false;
  bool hasAddress = false;  // an IPv4 or IPv6 address
};

// A non-loopback interface that is up with an address means a connection: mobile data
// when every such interface is a mobile-broadband one ("wwan...", "rmnet..."), a local
// network otherwise.
Reachability ReachabilityOf(const std::vector<NetworkInterface>& interfaces);
// The machine's interfaces now; none when they cannot be read.
std::vector<NetworkInterface> ListNetworkInterfaces();
// The same into a list kept by the caller, whose room is reused: no allocation once it
// has held as many interfaces (names are short).
void ListNetworkInterfaces(std::vector<NetworkInterface>& into);
// The desktop's: the same as the C library's getifaddrs reads them (the other form reads the
// kernel's routing socket, which allocates nothing, and falls back to this).
std::vector<NetworkInterface> ListNetworkInterfacesByGetifaddrs();

enum class Platform { Linux, Windows, MacOS, Android, IPhone };
std::string_view PlatformName(Platform platform);
Platform CurrentPlatform();

// A new random GUID (version 4) as 36 lower-case characters: 8-4-4-4-12 hexadecimal
// digits joined by hyphens.
std::string NewGuid();
// From now on NewGuid draws from a generator seeded with `seed`, so a headless run of a
// seed makes the same ids every time (a fresh install's ids in `dockside sim`).
void SeedGuids(uint64_t seed);

struct ScreenSize {
  int width = 0;
  int height = 0;
  bool operator==(const ScreenSize&) const = default;
};

// The device facts of a run, one per world (Device(world)). Reachability is read from
// the machine at every ask; the screen is what the window last reported.
class DeviceFacts {
 public:
  // "device.offline": true makes the device report no network (tests, offline play).
  void ApplySettings(const Settings& settings);
  void SetForcedOffline(bool offline);
  bool ForcedOffline() const { return forcedOffline_; }
  // Headless runs and tests tell the device what it has instead of asking the machine,
  // so a run never depends on where it runs; nothing reads the machine again once set.
  void SetSimulatedReachability(std::optional<Reachability> reachability);
  bool Simulated() const { return simulated_.has_value(); }
  // "device.offline" wins over everything; then the simulated answer; else the machine's.
  Reachability NetworkReachability() const;
  // Each answer that differs from the one before (the first one too): at once when the
  // run changes what the device has (the setters above), at the next ask when the
  // machine's network changes. Whatever follows the connection listens here, so it
  // hears what the network checker hears.
  Multicast<Reachability> OnReachabilityChanged;
  std::optional<Reachability> LastAnswer() const { return last_; }

  // In pixels; 0 x 0 until a window reports its size (headless runs have none).
  ScreenSize Screen() const { return screen_; }
  void SetScreen(ScreenSize size) { screen_ = size; }

  Platform GetPlatform() const { return CurrentPlatform(); }

 private:
  bool forcedOffline_ = false;
  mutable std::vector<NetworkInterface> interfaces_;  // reused by each reachability check
  std::optional<Reachability> simulated_;
  mutable std::optional<Reachability> last_;
  ScreenSize screen_;
};

DeviceFacts& Device(World& world);
// The same, with the settings applied (the run's start-up calls this once).
DeviceFacts& Device(World& world, const Settings& settings);

}  // namespace engine
