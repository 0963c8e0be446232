#include "app/sim/scenario.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace app {

using nlohmann::json;

std::variant<Scenario, std::string> ParseScenario(std::string_view text,
                                                  const std::filesystem::path& source) {
  const std::string name = source.string();
  json root = json::parse(text, nullptr, false);
  if (root.is_discarded()) return name + ": not JSON text";
  if (!root.is_object()) return name + ": a scenario must be a JSON object";
  auto fail = [&](const std::string& what) { return name + ": " + what; };

  Scenario s;
  auto file = root.find("level_file");
  if (file == root.end() || !file->is_string() || file->get<std::string>().empty())
    return fail("\"level_file\" must name a level file");
  s.levelFile = file->get<std::string>();
  if (s.levelFile.is_relative()) s.levelFile = source.parent_path() / s.levelFile;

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
  if (auto actions = root.find("actions"); actions != root.end()) {
    if (!actions->is_array()) return fail("\"actions\" must be a list");
    size_t index = 0;
    for (const json& a : *actions) {
      const std::string at = "actions[" + std::to_string(index++) + "]";
      if (!a.is_object()) return fail(at + " must be an object");
      auto when = a.find("at");
      if (when == a.end() || !when->is_number() || when->get<double>() < 0)
        return fail(at + ": \"at\" must be a number of game seconds, 0 or more");
      auto tap = a.find("tap_boat");
      if (tap == a.end() || !tap->is_string())
        return fail(at + ": the only action is {\"tap_boat\": NAME}");
      s.actions.push_back({when->get<double>(), tap->get<std::string>()});
    }
    std::stable_sort(s.actions.begin(), s.actions.end(),
                     [](const ScenarioAction& a, const ScenarioAction& b) { return a.at < b.at; });
  }
  auto until = root.find("until");
  if (until == root.end() || !until->is_object() || until->size() != 1)
    return fail(
        "\"until\" must be one of {\"seconds\": T}, {\"idle\": true}, "
        "{\"stuck\": true}, {\"cleared\": true}");
  if (auto seconds = until->find("seconds"); seconds != until->end()) {
    if (!seconds->is_number() || seconds->get<double>() < 0)
      return fail("\"until\": \"seconds\" must be a number, 0 or more");
    s.until = Scenario::Until::Seconds;
    s.untilSeconds = seconds->get<double>();
    s.maxSeconds = std::max(s.maxSeconds, s.untilSeconds);
  } else if (until->contains("idle") && (*until)["idle"] == true) {
    s.until = Scenario::Until::Idle;
  } else if (until->contains("stuck") && (*until)["stuck"] == true) {
    s.until = Scenario::Until::Stuck;
  } else if (until->contains("cleared") && (*until)["cleared"] == true) {
    s.until = Scenario::Until::Cleared;
  } else {
    return fail(
        "\"until\" must be one of {\"seconds\": T}, {\"idle\": true}, "
        "{\"stuck\": true}, {\"cleared\": true}");
  }
  return s;
}

}  // namespace app
