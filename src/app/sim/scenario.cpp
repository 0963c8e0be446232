#include "app/sim/scenario.h"

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>

namespace app {

using nlohmann::json;

namespace {

constexpr std::array<const char*, 7> kPressNames = {"sort",  "shuffle", "vip",   "continue",
                                                    "retry", "watch",   "cancel"};

const char* const kUntilForms =
    "\"until\" must be one of {\"seconds\": T}, {\"idle\": true}, {\"stuck\": true}, "
    "{\"cleared\": true}, {\"level_end\": true}, {\"levels\": N}";

// One action; an error text on a fault.
std::optional<std::string> ParseAction(const json& a, const std::string& at, ScenarioAction& out) {
  if (!a.is_object()) return at + " must be an object";
  auto when = a.find("at");
  if (when == a.end() || !when->is_number() || when->get<double>() < 0)
    return at + ": \"at\" must be a number of game seconds, 0 or more";
  out.at = when->get<double>();
  if (auto level = a.find("level"); level != a.end()) {
    if (!level->is_number_integer() || level->get<int>() < 1)
      return at + ": \"level\" must be a whole number of 1 or more";
    out.level = level->get<int>();
  }
  int kinds = 0;
  if (auto tap = a.find("tap_boat"); tap != a.end()) {
    if (!tap->is_string()) return at + ": \"tap_boat\" must name a boat";
    out.kind = ScenarioAction::Kind::TapBoat;
    out.name = tap->get<std::string>();
    ++kinds;
  }
  if (auto tap = a.find("tap"); tap != a.end()) {
    if (!tap->is_array() || tap->size() != 2 || !(*tap)[0].is_number() || !(*tap)[1].is_number())
      return at + ": \"tap\" must be a screen point [x, y]";
    out.kind = ScenarioAction::Kind::Tap;
    out.x = (*tap)[0].get<double>();
    out.y = (*tap)[1].get<double>();
    ++kinds;
  }
  if (auto press = a.find("press"); press != a.end()) {
    const bool known = press->is_string() &&
                       std::find(kPressNames.begin(), kPressNames.end(),
                                 press->get<std::string>()) != kPressNames.end();
    if (!known)
      return at +
             ": \"press\" must be one of sort, shuffle, vip, continue, retry, watch, cancel";
    out.kind = ScenarioAction::Kind::Press;
    out.name = press->get<std::string>();
    ++kinds;
  }
  if (auto dock = a.find("tap_dock"); dock != a.end()) {
    if (!dock->is_string()) return at + ": \"tap_dock\" must name an extra dock";
    out.kind = ScenarioAction::Kind::TapDock;
    out.name = dock->get<std::string>();
    ++kinds;
  }
  if (kinds != 1)
    return at + ": an action is one of {\"tap_boat\": NAME}, {\"tap\": [x, y]}, "
                "{\"press\": BUTTON}, {\"tap_dock\": NAME}";
  return std::nullopt;
}

}  // namespace

std::variant<Scenario, std::string> ParseScenario(std::string_view text,
                                                  const std::filesystem::path& source) {
  const std::string name = source.string();
  json root = json::parse(text, nullptr, false);
  if (root.is_discarded()) return name + ": not JSON text";
  if (!root.is_object()) return name + ": a scenario must be a JSON object";
  auto fail = [&](const std::string& what) { return name + ": " + what; };

  Scenario s;
  if (auto file = root.find("level_file"); file != root.end()) {
    if (!file->is_string() || file->get<std::string>().empty())
      return fail("\"level_file\" must name a level file");
    s.levelFile = file->get<std::string>();
    if (s.levelFile->is_relative()) s.levelFile = source.parent_path() / *s.levelFile;
  }
  if (auto seed = root.find("seed"); seed != root.end()) {
    if (!seed->is_number_unsigned()) return fail("\"seed\" must be a whole number of 0 or more");
    s.seed = seed->get<uint64_t>();
  }
  if (auto dt = root.find("dt"); dt != root.end()) {
    if (!dt->is_number() || dt->get<double>() <= 0 || dt->get<double>() > 1)
      return fail("\"dt\" must be a number of seconds above 0 and at most 1");
    s.dt = dt->get<double>();
  }
  if (auto max = root.find("max_seconds"); max != root.end()) {
    if (!max->is_number() || max->get<double>() <= 0)
      return fail("\"max_seconds\" must be a positive number");
    s.maxSeconds = max->get<double>();
  }
  if (auto screen = root.find("screen"); screen != root.end()) {
    if (!screen->is_array() || screen->size() != 2 || !(*screen)[0].is_number() ||
        !(*screen)[1].is_number() || (*screen)[0].get<double>() <= 0 ||
        (*screen)[1].get<double>() <= 0)
      return fail("\"screen\" must be [width, height] in pixels, both above 0");
    s.screenWidth = (*screen)[0].get<double>();
    s.screenHeight = (*screen)[1].get<double>();
  }
  if (auto rewarded = root.find("rewarded_ad"); rewarded != root.end()) {
    const std::string value = rewarded->is_string() ? rewarded->get<std::string>() : "";
    if (value == "rewarded")
      s.rewarded = Scenario::Rewarded::Rewarded;
    else if (value == "not_rewarded")
      s.rewarded = Scenario::Rewarded::NotRewarded;
    else if (value == "not_ready")
      s.rewarded = Scenario::Rewarded::NotReady;
    else
      return fail("\"rewarded_ad\" must be rewarded, not_rewarded or not_ready");
  }
  if (auto store = root.find("store"); store != root.end()) {
    if (!store->is_object()) return fail("\"store\" must be an object of stored values");
    for (const auto& [key, value] : store->items()) {
      if (key != "level" && key != "roundsPlayed")
        return fail("\"store\": \"" + key + "\" is no stored value (level, roundsPlayed)");
      if (!value.is_number_integer() || value.get<int>() < (key == "level" ? 1 : 0))
        return fail("\"store\": \"" + key + "\" must be a whole number" +
                    (key == "level" ? " of 1 or more" : " of 0 or more"));
      (key == "level" ? s.storeLevel : s.storeRoundsPlayed) = value.get<int>();
    }
  }
  if (auto actions = root.find("actions"); actions != root.end()) {
    if (!actions->is_array()) return fail("\"actions\" must be a list");
    size_t index = 0;
    for (const json& a : *actions) {
      ScenarioAction action;
      if (auto error = ParseAction(a, "actions[" + std::to_string(index++) + "]", action))
        return fail(*error);
      s.actions.push_back(std::move(action));
    }
    // Actions of a level keep their order by time; those without a level come
    // first by time since the run began.
    std::stable_sort(s.actions.begin(), s.actions.end(),
                     [](const ScenarioAction& a, const ScenarioAction& b) {
                       const int la = a.level.value_or(0), lb = b.level.value_or(0);
                       return la != lb ? la < lb : a.at < b.at;
                     });
  }
  auto until = root.find("until");
  if (until == root.end() || !until->is_object() || until->size() != 1) return fail(kUntilForms);
  if (auto seconds = until->find("seconds"); seconds != until->end()) {
    if (!seconds->is_number() || seconds->get<double>() < 0)
      return fail("\"until\": \"seconds\" must be a number, 0 or more");
    s.until = Scenario::Until::Seconds;
    s.untilSeconds = seconds->get<double>();
    s.maxSeconds = std::max(s.maxSeconds, s.untilSeconds);
  } else if (auto levels = until->find("levels"); levels != until->end()) {
    if (!levels->is_number_integer() || levels->get<int>() < 1)
      return fail("\"until\": \"levels\" must be a whole number of 1 or more");
    s.until = Scenario::Until::Levels;
    s.untilLevels = levels->get<int>();
  } else if (until->contains("idle") && (*until)["idle"] == true) {
    s.until = Scenario::Until::Idle;
  } else if (until->contains("stuck") && (*until)["stuck"] == true) {
    s.until = Scenario::Until::Stuck;
  } else if (until->contains("cleared") && (*until)["cleared"] == true) {
    s.until = Scenario::Until::Cleared;
  } else if (until->contains("level_end") && (*until)["level_end"] == true) {
    s.until = Scenario::Until::LevelEnd;
  } else {
    return fail(kUntilForms);
  }
  return s;
}

}  // namespace app
