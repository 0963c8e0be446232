#pragma once
// How the desktop ad network behaves, per format: the share of loads that find an ad,
// how long a load takes, which loads and shows fail, what the scripted viewer does.
// Read from flat settings "ads.network.FORMAT.KNOB" (docs/platform-services.md).

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/ads/ad_types.h"

namespace engine {
class Settings;
}

namespace sdk::ads {

// Attempt numbers (counted from 1): "1,2,5", ranges "1-6", "all", or "" for none.
struct AttemptSet {
  std::set<int> numbers;
  bool all = false;
  bool Contains(int attempt) const { return all || numbers.count(attempt) > 0; }
};
// Nothing when the text is not of that form.
bool ParseAttemptSet(std::string_view text, AttemptSet& set);

struct FormatBehaviour {
  double fill = 1.0;         // chance that a load not set to fail finds an ad
  double loadSeconds = 0.5;  // real seconds a load takes
  AttemptSet failLoads;      // loads that fail with a network error
  AttemptSet failShows;      // shows that fail to display
  // Rewarded: per show in turn, the viewer watches to the end ("earn", true) or closes
  // early ("close", false); the list starts again when it runs out.
  std::vector<bool> earnReward{true};
  bool EarnsReward(int show) const {
    return earnReward.empty() || earnReward[static_cast<size_t>(show - 1) % earnReward.size()];
  }
  double watchSeconds = 5;  // real seconds until the ad may be closed (rewarded: the reward)
  bool click = false;       // the scripted viewer taps the ad once while it shows
  double revenue = 0.01;    // USD of one impression, before the network's spread
};

// Who acts on ads and forms: a scripted viewer (headless runs, tests) or the player at
// the window.
enum class Viewer { Auto, Script, Player };

struct AdNetworkConfig {
  double initSeconds = 0.2;  // real seconds the SDK takes to start
  Viewer viewer = Viewer::Auto;
  FormatBehaviour formats[5];
  FormatBehaviour& Of(AdFormat format) { return formats[static_cast<int>(format)]; }
  const FormatBehaviour& Of(AdFormat format) const { return formats[static_cast<int>(format)]; }

  // Defaults, then the settings over them; a value that does not read is a warning
  // naming the setting, and the default stays.
  static AdNetworkConfig FromSettings(const engine::Settings& settings);
};

// The knobs of a format and their defaults, for the documentation and the sim.
inline constexpr std::string_view kFormatKnobs[] = {
    "fill", "load_s", "fail_loads", "fail_shows", "rewarded", "watch_s", "click", "revenue"};
std::string NetworkSettingName(AdFormat format, std::string_view knob);

}  // namespace sdk::ads
