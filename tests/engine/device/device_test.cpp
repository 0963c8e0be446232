/*
 * Checks how the engine judges the network connection, how it makes GUIDs and what it keeps about
 * the device for a world. Hand-built interface lists go through ReachabilityOf to pin down each
 * verdict; other tests read the real interfaces, so they need a Linux host with loopback. Device
 * facts are reached through engine::Device, which hands back the same object for the same world,
 * so what one caller sets the next one sees.
 */
#include <gtest/gtest.h>

#include <set>
#include <string_view>

#include "engine/device/device_facts.h"
#include "engine/log.h"
#include "engine/world.h"

namespace {

using engine::NetworkInterface;
using engine::Reachability;

// The three flags in each brace list are up, loopback and hasAddress, in that order. eth and wwan
// carry the same flags, so only the name can tell mobile data from a local network.
TEST(Reachability, ANonLoopbackInterfaceUpWithAnAddressIsAConnection) {
  const NetworkInterface lo{"lo", true, true, true};
  const NetworkInterface eth{"eth0", true, false, true};
  const NetworkInterface ethDown{"eth0", false, false, true};
  const NetworkInterface ethBare{"eth0", true, false, false};
  const NetworkInterface wwan{"wwan0", true, false, true};
  struct Case {
    std::vector<NetworkInterface> interfaces;
    Reachability expected;
  };
  // The last case lists wwan0 first and still expects LocalNetwork: a local network wins over
  // mobile data whatever the order.
  const Case cases[] = {
      {{}, Reachability::None},
      {{lo}, Reachability::None},
      {{lo, ethDown}, Reachability::None},
      {{lo, ethBare}, Reachability::None},
      {{lo, eth}, Reachability::LocalNetwork},
      {{lo, wwan}, Reachability::MobileData},
      {{wwan, eth}, Reachability::LocalNetwork},
  };
  for (const Case& c : cases) {
    std::string names;
    for (const auto& i : c.interfaces) names += i.name + (i.up ? "+" : "-") + " ";
    EXPECT_EQ(engine::ReachabilityOf(c.interfaces), c.expected) << names;
  }
}

TEST(Reachability, TheMachinesOwnInterfacesIncludeLoopback) {
  const auto interfaces = engine::ListNetworkInterfaces();
  const bool hasLoopback = std::any_of(interfaces.begin(), interfaces.end(),
                                       [](const NetworkInterface& i) { return i.loopback; });
  EXPECT_TRUE(hasLoopback);
}

// The routing socket is read in place of getifaddrs (which allocates at every call):
// the same interfaces, flags and addresses, in the same order.
TEST(Reachability, TheRoutingSocketListsWhatGetifaddrsLists) {
  const auto byGetifaddrs = engine::ListNetworkInterfacesByGetifaddrs();
  std::vector<NetworkInterface> read;
  engine::ListNetworkInterfaces(read);
  // Flattening to text makes one comparison cover names, flags, addresses and order, and a failure
  // prints both lists. A loopback line reads "lo up loopback address".
  auto text = [](const std::vector<NetworkInterface>& list) {
    std::string out;
    for (const NetworkInterface& i : list)
      out += i.name + (i.up ? " up" : " down") + (i.loopback ? " loopback" : "") +
             (i.hasAddress ? " address" : "") + "\n";
    return out;
  };
  // Two empty lists would compare equal and prove nothing.
  ASSERT_FALSE(byGetifaddrs.empty());
  EXPECT_EQ(text(read), text(byGetifaddrs));
}

TEST(Reachability, TheOfflineSettingForcesNoNetwork) {
  struct Case {
    const char* value;
    bool forced;
    bool warns;
  };
  const Case cases[] = {{"true", true, false}, {"false", false, false}, {"yes", false, true}};
  for (const Case& c : cases) {
    engine::Settings settings;
    settings.Set("device.offline", c.value);
    engine::World world;
    // The capture must be open before Device reads the setting, or the warning for "yes" would be
    // missed.
    engine::LogCapture log;
    const engine::DeviceFacts& device = engine::Device(world, settings);
    EXPECT_EQ(device.ForcedOffline(), c.forced) << c.value;
    EXPECT_EQ(log.Contains(engine::LogLevel::Warning, "device.offline"), c.warns) << c.value;
    if (c.forced)
      EXPECT_EQ(device.NetworkReachability(), Reachability::None);
    else
      EXPECT_EQ(device.NetworkReachability(),
                engine::ReachabilityOf(engine::ListNetworkInterfaces()));
  }
}

// 8-4-4-4-12 lower-case hexadecimal digits, version 4, variant 10xx.
bool IsGuidText(const std::string& text) {
  // The length goes first, so that indexes 14 and 19 below are within the text.
  if (text.size() != 36) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
    const char c = text[i];
    if (hyphen ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  // Index 14 opens the third group and holds the version; index 19 opens the fourth, where 8 to b
  // are the digits whose top bits are 10.
  return text[14] == '4' && std::string_view("89ab").find(text[19]) != std::string_view::npos;
}

TEST(Guid, IsThirtySixLowerCaseCharactersRandomAndNeverRepeats) {
  // Only the capital letters are wrong here; length, hyphens, version and variant all fit.
  EXPECT_FALSE(IsGuidText("5B1C0C1E-0000-4000-8000-000000000000"));  // the check can fail
  std::set<std::string> seen;
  for (int i = 0; i < 1000; ++i) {
    const std::string guid = engine::NewGuid();
    ASSERT_TRUE(IsGuidText(guid)) << guid;
    seen.insert(guid);
  }
  // The set drops duplicates, so a single repeat would leave 999.
  EXPECT_EQ(seen.size(), 1000u);
}

TEST(DeviceFacts, OnePerWorldKeepingTheScreenTheWindowReported) {
  engine::World world;
  engine::DeviceFacts& device = engine::Device(world);
  EXPECT_EQ(device.Screen(), (engine::ScreenSize{0, 0}));  // headless: no screen yet
  device.SetScreen({1080, 2400});
  EXPECT_EQ(engine::Device(world).Screen(), (engine::ScreenSize{1080, 2400}));
  EXPECT_EQ(&engine::Device(world), &device);
  EXPECT_EQ(engine::PlatformName(device.GetPlatform()), "Linux");
}

}  // namespace
