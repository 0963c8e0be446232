/*
 * Builds the desktop ad network's behaviour out of flat settings. FromSettings fills in built-in
 * defaults, then lets each setting that is present replace one of them. The Read helpers parse
 * into a local value and assign it only once it has proved complete and acceptable, so a bad
 * setting ends in a call to Warn and leaves its default untouched, while the remaining settings
 * are still read.
 */
#include "sdk/ads/ad_network_config.h"

#include <charconv>
#include <cmath>
#include <sstream>

#include "engine/log.h"
#include "engine/settings.h"

namespace sdk::ads {

namespace {

// Succeeds only when the number covers the whole text. from_chars stops at the first character it
// cannot use, so "12x" yields 12 without an error and is caught by the end check. It skips no
// spaces either, so callers trim first.
bool ParseInt(std::string_view text, int& value) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

bool ParseDouble(std::string_view text, double& value) {
  // strtod needs a terminating zero, which a string_view does not promise.
  std::string copy(text);
  char* end = nullptr;
  const double v = std::strtod(copy.c_str(), &end);
  // With empty text the end pointer equals the start, so the length check alone would accept it.
  // strtod also reads "nan" and "inf"; NaN has to be refused here because both range comparisons
  // in ReadNumber are false for it.
  if (copy.empty() || end != copy.c_str() + copy.size() || !std::isfinite(v)) return false;
  value = v;
  return true;
}

// Strips spaces only, so a tab stays part of the text. The result is a view into the caller's
// characters and must not outlive them.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

void Warn(const std::string& name, const std::string& value, std::string_view expected) {
  engine::Log::Warning("setting " + name + " = \"" + value + "\" is not " + std::string(expected) +
                       "; the default is kept");
}

void ReadNumber(const engine::Settings& settings, const std::string& name, double& value,
                double min, double max) {
  if (!settings.Has(name)) return;
  const std::string text = settings.Get(name);
  double v = 0;
  // Both bounds are allowed values: a fill of 0 or 1 is accepted, 1.01 is not.
  if (!ParseDouble(Trim(text), v) || v < min || v > max) {
    std::ostringstream range;
    range << "a number from " << min << " to " << max;
    Warn(name, text, range.str());
    return;
  }
  value = v;
}

void ReadBool(const engine::Settings& settings, const std::string& name, bool& value) {
  if (!settings.Has(name)) return;
  const std::string text = settings.Get(name);
  // The four spellings must match exactly, with no trimming and no folding of case.
  if (text == "true" || text == "1") {
    value = true;
  } else if (text == "false" || text == "0") {
    value = false;
  } else {
    Warn(name, text, "true or false");
  }
}

void ReadAttempts(const engine::Settings& settings, const std::string& name, AttemptSet& set) {
  if (!settings.Has(name)) return;
  const std::string text = settings.Get(name);
  // ParseAttemptSet clears its output first and may have added some numbers before it fails, so it
  // works on a scratch set here.
  AttemptSet parsed;
  if (!ParseAttemptSet(text, parsed)) {
    Warn(name, text, "a list of attempt numbers such as \"1,2,5\" or \"1-6\" or \"all\"");
    return;
  }
  set = parsed;
}

}  // namespace

// Walks the list one comma at a time: "1, 3-5" gives 1, 3, 4 and 5. Duplicates and overlapping
// ranges merge in the set. "all" counts only as the whole text, so "1,all" fails. When the result
// is false, the set may hold the parts read so far.
bool ParseAttemptSet(std::string_view text, AttemptSet& set) {
  set = {};
  text = Trim(text);
  if (text.empty()) return true;
  if (text == "all") {
    set.all = true;
    return true;
  }
  while (!text.empty()) {
    const size_t comma = text.find(',');
    std::string_view part = Trim(text.substr(0, comma));
    text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
    const size_t dash = part.find('-');
    int from = 0, to = 0;
    if (dash == std::string_view::npos) {
      if (!ParseInt(part, from)) return false;
      to = from;
    } else if (!ParseInt(Trim(part.substr(0, dash)), from) ||
               !ParseInt(Trim(part.substr(dash + 1)), to)) {
      return false;
    }
    // Testing the order first keeps the subtraction within int. The span limit stops a mistyped
    // range from filling the set with a huge run of numbers.
    if (from < 1 || to < from || to - from > 100000) return false;
    for (int n = from; n <= to; ++n) set.numbers.insert(n);
  }
  return true;
}

std::string NetworkSettingName(AdFormat format, std::string_view knob) {
  return "ads.network." + std::string(AdFormatKey(format)) + "." + std::string(knob);
}

AdNetworkConfig AdNetworkConfig::FromSettings(const engine::Settings& settings) {
  AdNetworkConfig config;
  // What an impression of each format pays on average, in USD.
  config.Of(AdFormat::AppOpen).revenue = 0.008;
  config.Of(AdFormat::Interstitial).revenue = 0.012;
  config.Of(AdFormat::Rewarded).revenue = 0.02;
  config.Of(AdFormat::Banner).revenue = 0.0004;
  config.Of(AdFormat::Mrec).revenue = 0.001;
  config.Of(AdFormat::Interstitial).watchSeconds = 5;
  config.Of(AdFormat::Rewarded).watchSeconds = 15;
  config.Of(AdFormat::AppOpen).watchSeconds = 3;

  ReadNumber(settings, "ads.network.init_s", config.initSeconds, 0, 3600);
  if (settings.Has("ads.network.viewer")) {
    const std::string viewer = settings.Get("ads.network.viewer");
    if (viewer == "auto")
      config.viewer = Viewer::Auto;
    else if (viewer == "script")
      config.viewer = Viewer::Script;
    else if (viewer == "player")
      config.viewer = Viewer::Player;
    else
      Warn("ads.network.viewer", viewer, "auto, script or player");
  }
  // Each knob is read over the value already in the format's entry, so the defaults above must be
  // in place before this loop.
  for (AdFormat format : kAllFormats) {
    FormatBehaviour& f = config.Of(format);
    ReadNumber(settings, NetworkSettingName(format, "fill"), f.fill, 0, 1);
    ReadNumber(settings, NetworkSettingName(format, "load_s"), f.loadSeconds, 0, 3600);
    ReadAttempts(settings, NetworkSettingName(format, "fail_loads"), f.failLoads);
    ReadAttempts(settings, NetworkSettingName(format, "fail_shows"), f.failShows);
    ReadNumber(settings, NetworkSettingName(format, "watch_s"), f.watchSeconds, 0, 3600);
    ReadBool(settings, NetworkSettingName(format, "click"), f.click);
    ReadNumber(settings, NetworkSettingName(format, "revenue"), f.revenue, 0, 1000);
    const std::string rewarded = NetworkSettingName(format, "rewarded");
    if (settings.Has(rewarded)) {
      const std::string value = settings.Get(rewarded);
      std::vector<bool> pattern;
      std::string_view rest = value;
      // An empty value is refused, while a comma after the last word is tolerated because the loop
      // ends once nothing is left. The words go into a separate pattern, so one unknown word
      // discards the whole list. With "earn,close", shows 1 and 3 earn the reward and show 2
      // closes early.
      bool ok = !rest.empty();
      while (ok && !rest.empty()) {
        const size_t comma = rest.find(',');
        const std::string_view word = Trim(rest.substr(0, comma));
        rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
        if (word == "earn")
          pattern.push_back(true);
        else if (word == "close")
          pattern.push_back(false);
        else
          ok = false;
      }
      if (ok)
        f.earnReward = pattern;
      else
        Warn(rewarded, value, "earn or close, or a list of them such as \"earn,close\"");
    }
  }
  return config;
}

}  // namespace sdk::ads
