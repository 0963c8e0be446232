/*
 * Validates the advertising parts of a scenario and carries out its ad-related actions. The
 * readers flatten nested JSON into text settings in the scenario and report the first bad value as
 * a fault. Actions come in pairs: a check judges the JSON's shape, and the matching run function
 * then reads it without testing again, so the check has to come first. A show action also opens a
 * report row, which its ad callbacks fill in later.
 */
#include "app/sim/ads_scenario.h"

#include <algorithm>

#include "Monetization/ApplovinMaxController.h"
#include "app/sim/ads_report.h"
#include "app/sim/scenario.h"
#include "app/sim/scenario_keys.h"
#include "app/sim/session.h"
#include "engine/focus/app_focus.h"
#include "engine/quote.h"
#include "sdk/ads/ad_network_config.h"
#include "sdk/consent/desktop_consent.h"

namespace app {

using nlohmann::json;

namespace {

// A number N: the first N attempts; a list: those attempt numbers.
Fault AttemptText(const json& v, const std::string& where, std::string& text) {
  // Holds only for non-negative integers, so -1 or 2.5 falls through to the last message. 3
  // becomes the range "1-3", and 0 becomes empty text.
  if (v.is_number_unsigned()) {
    const auto n = v.get<uint64_t>();
    if (n > 100000) return where + " must be at most 100000";
    text = n == 0 ? "" : "1-" + std::to_string(n);
    return std::nullopt;
  }
  if (v.is_array()) {
    text.clear();
    // The list [2, 5] becomes "2,5", in the order given and with duplicates kept. An empty list
    // yields empty text, the same as the number 0.
    for (const json& n : v) {
      if (!n.is_number_unsigned() || n.get<uint64_t>() < 1 || n.get<uint64_t>() > 100000)
        return where + " must list attempt numbers from 1";
      text += (text.empty() ? "" : ",") + std::to_string(n.get<uint64_t>());
    }
    return std::nullopt;
  }
  return where + " must be a number of attempts (the first N fail) or a list of attempt numbers";
}

Fault Seconds(const json& v, const std::string& where, std::string& text) {
  // The negated comparison also turns away NaN, for which a plain "< 0" test would be false.
  if (!v.is_number() || !(v.get<double>() >= 0) || v.get<double>() > 3600)
    return where + " must be a number of seconds from 0 to 3600";
  text = v.dump();
  return std::nullopt;
}

// Each knob becomes one flat setting: "fill": 0.5 under "banner" is stored as
// ads.network.banner.fill with the text "0.5". The format name goes into the key unchecked, so the
// caller has to have matched it against the known formats.
Fault ReadFormat(const json& v, const std::string& format, Scenario& s) {
  const std::string where = "\"ads\": " + engine::Quoted(format);
  if (!v.is_object()) return where + " must be an object";
  for (auto it = v.begin(); it != v.end(); ++it) {
    const std::string& knob = it.key();
    const std::string at = where + ": " + engine::Quoted(knob);
    std::string text;
    Fault fault;
    if (knob == "fill") {
      if (!it->is_number() || !(it->get<double>() >= 0) || it->get<double>() > 1)
        fault = at + " must be a number from 0 to 1";
      else
        text = it->dump();
    } else if (knob == "load_s" || knob == "watch_s") {
      fault = Seconds(*it, at, text);
    } else if (knob == "fail_loads" || knob == "fail_shows") {
      fault = AttemptText(*it, at, text);
    } else if (knob == "rewarded") {
      // One answer for every show, or one per show in turn.
      const json list = it->is_array() ? *it : json::array({*it});
      // A single "earn" gives "earn", and ["earn", "close"] gives "earn,close". A word that is not
      // a string compares unequal to both texts, so it is refused before get<std::string>() could
      // throw.
      for (const json& word : list) {
        if (word != "earn" && word != "close") {
          fault = at + " must be \"earn\" or \"close\", or a list of them";
          break;
        }
        text += (text.empty() ? "" : ",") + word.get<std::string>();
      }
      // An empty list never enters the loop, so it needs a refusal of its own.
      if (list.empty()) fault = at + " must be \"earn\" or \"close\", or a list of them";
    } else if (knob == "click") {
      if (!it->is_boolean())
        fault = at + " must be true or false";
      else
        text = *it ? "true" : "false";
    } else if (knob == "revenue") {
      if (!it->is_number() || !(it->get<double>() >= 0) || it->get<double>() > 1000)
        fault = at + " must be a number of US dollars from 0 to 1000";
      else
        text = it->dump();
    } else {
      fault = where + ": unknown key " + engine::Quoted(knob) +
              " (keys: fill, load_s, fail_loads, fail_shows, rewarded, watch_s, click, revenue)";
    }
    // A refused knob stores nothing, but knobs accepted before it stay in the settings.
    if (fault) return fault;
    s.adSettings["ads.network." + format + "." + knob] = text;
  }
  return std::nullopt;
}

}  // namespace

Fault ReadAdsKey(const json& v, Scenario& s, const std::filesystem::path&) {
  if (!v.is_object()) return "\"ads\" must be an object of formats";
  for (auto it = v.begin(); it != v.end(); ++it) {
    const std::string& key = it.key();
    // The one key beside the formats; it holds a plain number, so it must be taken before the
    // format lookup.
    if (key == "init_s") {
      std::string text;
      if (Fault fault = Seconds(*it, "\"ads\": \"init_s\"", text)) return fault;
      s.adSettings["ads.network.init_s"] = text;
      continue;
    }
    // Names are matched against kAllFormats, so a format added there is accepted here at once; the
    // list in the message below is written by hand and has to be kept in step.
    bool known = false;
    for (sdk::ads::AdFormat format : sdk::ads::kAllFormats)
      known = known || sdk::ads::AdFormatKey(format) == key;
    if (!known)
      return "\"ads\": unknown key " + engine::Quoted(key) +
             " (formats: app_open, interstitial, rewarded, banner, mrec; or init_s)";
    if (Fault fault = ReadFormat(*it, key, s)) return fault;
  }
  // Set only when no key was at fault. An empty object is enough to ask for the ad services.
  s.adServices = true;
  return std::nullopt;
}

Fault ReadConsentKey(const json& v, Scenario& s, const std::filesystem::path&) {
  if (!v.is_object()) return "\"consent\" must be an object";
  for (auto it = v.begin(); it != v.end(); ++it) {
    if (it.key() == "geography") {
      // Only the parser's yes or no is used; the setting keeps the scenario's own text, not the
      // parsed value.
      sdk::consent::DebugGeography geography;
      if (!it->is_string() || !sdk::consent::ParseDebugGeography(it->get<std::string>(), geography))
        return std::string(
            "\"consent\": \"geography\" must be \"eea\", \"not_eea\" or \"disabled\"");
      s.adSettings["consent.debug_geography"] = it->get<std::string>();
    } else if (it.key() == "answer") {
      sdk::consent::ScriptedAnswer answer;
      if (!it->is_string() || !sdk::consent::ParseScriptedAnswer(it->get<std::string>(), answer))
        return std::string(
            "\"consent\": \"answer\" must be \"accept\", \"refuse\", \"dismiss\", "
            "\"update_error\", \"load_error\" or \"show_error\"");
      s.adSettings["consent.answer"] = it->get<std::string>();
    } else {
      return "\"consent\": unknown key " + engine::Quoted(it.key()) + " (keys: geography, answer)";
    }
  }
  s.adServices = true;
  return std::nullopt;
}

Fault CheckFocus(const json& v) {
  // Comparing JSON with a text is false for any other type, so this covers the type check too.
  if (v != "lost" && v != "back") return std::string("\"focus\" must be \"lost\" or \"back\"");
  return std::nullopt;
}

Fault RunFocus(LevelSession& session, const json& v) {
  // Everything but "back" counts as leaving, which is right only after CheckFocus has passed the
  // value.
  engine::Focus(session.World()).SetPlayerIn(v == "back");
  return std::nullopt;
}

Fault CheckNoAds(const json& v) {
  if (!v.is_boolean()) return std::string("\"no_ads\" must be true or false");
  return std::nullopt;
}

Fault RunNoAds(LevelSession&, const json& v) {
  KX::Ad::ApplovinMaxController* ads = KX::Ad::ApplovinMaxController::Instance();
  if (!ads) return std::string("the run has no ad services");
  ads->SetIsNoAd(v.get<bool>());
  return std::nullopt;
}

Fault CheckShow(const json& action) {
  // The whole action object is passed here, not just the value of "show". On a const object,
  // operator[] requires the key to exist, so the action must already hold "show".
  const json& format = action["show"];
  if (format != "interstitial" && format != "rewarded" && format != "app_open")
    return std::string("\"show\" must be \"interstitial\", \"rewarded\" or \"app_open\"");
  if (auto p = action.find("placement"); p != action.end() && !p->is_string())
    return std::string("\"placement\" must be a text");
  return std::nullopt;
}

Fault RunShow(LevelSession& session, const json& action) {
  AdsReport* report = session.Ads();
  KX::Ad::ApplovinMaxController* ads = KX::Ad::ApplovinMaxController::Instance();
  if (!report || !ads) return std::string("the run has no ad services");
  const std::string format = action["show"].get<std::string>();
  const std::string placement = action.value("placement", "");
  // The row is opened before the ad is asked for, so a callback that fires during the call already
  // has a row to answer. The callbacks keep the raw report pointer and the index, so the report
  // has to outlive a pending ad.
  const size_t row = report->AddShow(format, placement);
  auto answer = [report, row](const std::string& result) { report->Answer(row, result); };
  if (format == "interstitial") {
    ads->ShowInterstitial([answer](KX::Ad::ShowAdResult r) { answer(KX::Ad::ShowAdResultText(r)); },
                          placement);
  } else if (format == "app_open") {
    ads->ShowOpenAdIfAvailable(
        [answer](KX::Ad::ShowAdResult r) { answer(KX::Ad::ShowAdResultText(r)); }, placement);
  } else {
    // CheckShow leaves "rewarded" as the only format for this branch. Its outcomes arrive through
    // three separate callbacks, each turned into a fixed text for the row.
    ads->ShowRewardedAd([answer] { answer("reward"); }, [answer] { answer("not rewarded"); },
                        [answer] { answer("not ready"); }, placement);
  }
  return std::nullopt;
}

bool WantsAdServices(const Scenario& s) {
  // An action alone can call for the services: with neither "ads" nor "consent" given, a "no_ads"
  // action still needs the controller, as RunNoAds returns a fault without one. Actions with no
  // kind are passed over.
  return s.adServices ||
         std::any_of(s.actions.begin(), s.actions.end(), [](const ScenarioAction& a) {
           return a.kind && (a.kind->name == "show" || a.kind->name == "no_ads");
         });
}

}  // namespace app
