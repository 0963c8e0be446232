/*
 * Fills the ad controller's fields from the settings store in one pass, keeping no state of its
 * own. Text settings are assigned as read, so an empty value overwrites the field too. Booleans,
 * ad positions and the debug geography are parsed first, and text that does not parse is logged
 * with its key and leaves the field alone. One bad setting therefore never stops the ones after
 * it.
 */
#include "Monetization/ApplovinMaxSettings.h"

#include "Monetization/ApplovinMaxController.h"
#include "engine/log.h"
#include "engine/settings_keys.h"

namespace KX::Ad {

namespace {

namespace setting = engine::setting;

void Warn(const setting::SettingKey& key, const std::string& value, const char* expected) {
  engine::Log::Warning("setting " + std::string(key.name) + " = \"" + value + "\" is not " +
                       expected + "; the default is kept");
}

// The match is exact and case-sensitive: "True" or " 1" ends in the warning, and so does an empty
// value.
void ReadBool(const engine::Settings& settings, const setting::SettingKey& key, bool& field) {
  const std::string value = setting::Value(settings, key);
  if (value == "true" || value == "1")
    field = true;
  else if (value == "false" || value == "0")
    field = false;
  else
    Warn(key, value, "true or false");
}

void ReadPosition(const engine::Settings& settings, const setting::SettingKey& key,
                  sdk::ads::AdViewPosition& field) {
  const std::string value = setting::Value(settings, key);
  if (!sdk::ads::ParseAdViewPosition(value, field))
    Warn(key, value, "a position such as bottom_center or top_left");
}

// Cuts at commas, trims spaces at both ends of an item and drops empty items, so "a, ,b c" gives
// "a" and "b c". Tabs are not trimmed.
std::vector<std::string> SplitList(const std::string& text) {
  std::vector<std::string> items;
  size_t start = 0;
  // The bound includes text.size() because substr accepts that position and returns an empty
  // string; one further would throw. For "a," the second pass starts at 2, the size, and yields an
  // empty item that is dropped.
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    // With no comma left the item runs to the end, and start then becomes size + 1, which ends the
    // loop.
    if (comma == std::string::npos) comma = text.size();
    std::string item = text.substr(start, comma - start);
    while (!item.empty() && item.front() == ' ') item.erase(item.begin());
    while (!item.empty() && item.back() == ' ') item.pop_back();
    if (!item.empty()) items.push_back(item);
    start = comma + 1;
  }
  return items;
}

}  // namespace

void ApplySettings(ApplovinMaxController& c, const engine::Settings& settings) {
  c.apiKey = setting::Value(settings, setting::kAdsSdkKey);
  c.bannerAdUnitId = setting::Value(settings, setting::kAdsBannerUnit);
  c.interstitialAdUnitId = setting::Value(settings, setting::kAdsInterstitialUnit);
  c.rewardAdUnitId = setting::Value(settings, setting::kAdsRewardedUnit);
  c.openAdUnitId = setting::Value(settings, setting::kAdsAppOpenUnit);
  c.mrecAdUnitId = setting::Value(settings, setting::kAdsMrecUnit);
  ReadBool(settings, setting::kAdsBannerAdaptive, c.useBannerAdaptive);
  ReadPosition(settings, setting::kAdsBannerPosition, c.bannerPosition);
  ReadPosition(settings, setting::kAdsMrecPosition, c.mrecPosition);
  c.bannerPlacement = setting::Value(settings, setting::kAdsBannerPlacement);
  c.mrecPlacement = setting::Value(settings, setting::kAdsMrecPlacement);
  ReadBool(settings, setting::kAdsDoNotSell, c.doNotSell);
  ReadBool(settings, setting::kAdsAsyncWithRemote, c.asyncWithRemote);
  c.lstDeviceTest = SplitList(setting::Value(settings, setting::kConsentTestDevices));
  // Held in a local so that the warning can quote the text that failed to parse.
  const std::string geography = setting::Value(settings, setting::kConsentDebugGeography);
  if (!sdk::consent::ParseDebugGeography(geography, c.debugGeography))
    Warn(setting::kConsentDebugGeography, geography, "disabled, eea or not_eea");
  ReadBool(settings, setting::kConsentUnderAge, c.underAgeOfConsent);
}

}  // namespace KX::Ad
